#pragma once

#include "BlockCodes.h"
#include "BlockOperation.h"

#include <QString>

// Whether a typed sector or reason code may be used where it was typed. Every window that takes
// these codes asks here; what differs between them is the rule they pass.
namespace blockcodes {

enum class CodeKind { Sector, Reason };


// How a refusal is told. Each window has always had its own words, and users know them.
enum class Wording {
    // One text for every refusal, naming the field by its control:
    // "ATENÇÃO! SetorResponsavel não localizada.Por favor verifique."
    FieldNotLocated,
    // "Setor Responsável …" / "Motivo Bloqueio …": "… inválido ou não cadastrado.", "… <descrição> inativo no
    // sistema.", "Motivo Bloqueio <descrição> não é do tipo de Bloqueio."
    NamedForBlock,
    // The same with "Motivo Desbloqueio …"; the wrong type reads "Motivo Bloqueio <descrição> não é do tipo
    // de Desbloqueio."
    NamedForRelease,
    // One text per kind: "ATENÇÃO! Setor não localizado. Por favor verifique.", "ATENÇÃO! Motivo de Bloqueio
    // não localizado. Por favor verifique."
    RightNotLocated,
};

struct CodeRule
{
    CodeKind kind = CodeKind::Sector;
    BlockOperation operation = BlockOperation::Block; // reasons only: a reason's TIPO is its operation's letter
    bool inactivePasses = false;               // rights: a retired code keeps its rights
    // False when the caller has told "no code" from the field's text already: 0 is then looked up
    // like any other code.
    bool zeroIsNoCode = true;
    Wording wording = Wording::NamedForBlock;
};

struct CheckedCode
{
    bool given = false; // false: code 0 under zeroIsNoCode, nothing was looked up
    CodeRow row;        // the code's row, when one has the code
    QString refusal;    // the warning the window shows; empty when the code passes
    bool accepted() const { return given && refusal.isEmpty(); }
};

// Looks the code up and applies the rule: unknown, then inactive, then a reason of the other type.
CheckedCode check(const CodeRule& rule, qint64 code);

} // namespace blockcodes
