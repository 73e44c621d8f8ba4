#pragma once

#include <QChar>
#include <QString>

// What the block dialog does, and to what. The TIPO columns and the reason lookups keep the letters
// "B" and "D", the IN-list its keys 1 and 9; the conversions below are for that boundary alone.
enum class BlockOperation {
    Block,   // "B"
    Release, // "D": unblocking labels or releasing block records
};

enum class BlockTarget {
    Labels,  // the labels under IN-list key 1
    Records, // the block records under IN-list key 9
};

QString operationLetter(BlockOperation operation);
// 'D' releases; any other letter blocks, as a new dialog does.
BlockOperation operationOfLetter(QChar letter);
BlockOperation operationOfLetter(const QString& letter);
int inListKey(BlockTarget target);
