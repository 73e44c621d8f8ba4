/*
 * Converts between BlockOperation and its stored letter, and maps a target to its IN-list key.
 */
#include "BlockOperation.h"

QString operationLetter(BlockOperation operation)
{
    return operation == BlockOperation::Release ? QStringLiteral("D") : QStringLiteral("B");
}

BlockOperation operationOfLetter(QChar letter)
{
    return letter == u'D' ? BlockOperation::Release : BlockOperation::Block;
}

BlockOperation operationOfLetter(const QString& letter)
{
    // An empty text reads as a null character, and so as Block.
    return operationOfLetter(letter.isEmpty() ? QChar() : letter.front());
}

int inListKey(BlockTarget target)
{
    return target == BlockTarget::Records ? 9 : 1;
}
