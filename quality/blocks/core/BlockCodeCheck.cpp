/*
 * Decides whether a typed sector or reason code may be used and, when not, builds the warning text
 * a window shows. check() looks the code up through sector() or reason() and tests it in a fixed
 * order. The first failure goes to refusal(), which returns one fixed text per wording or defers
 * to namedRefusal() for texts that name the field and the row's description.
 */
#include "BlockCodeCheck.h"

namespace blockcodes {

namespace {

enum class Fault { Unknown, Inactive, WrongType };

QString namedRefusal(const CodeRule& rule, Fault fault, const QString& descricao)
{
    const bool release = rule.wording == Wording::NamedForRelease;
    // Sectors are always named Setor Responsável; only reasons follow the block or release
    // wording.
    const QString name = rule.kind == CodeKind::Sector ? QStringLiteral("Setor Responsável")
                         : release                     ? QStringLiteral("Motivo Desbloqueio")
                                                       : QStringLiteral("Motivo Bloqueio");
    switch (fault) {
    case Fault::Unknown:
        return name + QStringLiteral(" inválido ou não cadastrado.");
    case Fault::Inactive:
        return name + u' ' + descricao + QStringLiteral(" inativo no sistema.");
    // The wrong-type text always begins with Motivo Bloqueio. Only its last word follows the
    // wording, and it does not follow the rule's operation.
    case Fault::WrongType:
        return QStringLiteral("Motivo Bloqueio ") + descricao + QStringLiteral(" não é do tipo de ") +
               (release ? QStringLiteral("Desbloqueio") : QStringLiteral("Bloqueio")) + u'.';
    }
    return {};
}

QString refusal(const CodeRule& rule, Fault fault, const QString& descricao)
{
    const bool sector = rule.kind == CodeKind::Sector;
    // FieldNotLocated and RightNotLocated ignore the fault and the description, so every failure
    // shows the same text.
    switch (rule.wording) {
    case Wording::FieldNotLocated:
        return QStringLiteral("ATENÇÃO! ") +
               (sector ? QStringLiteral("SetorResponsavel") : QStringLiteral("MotivoBloqueio")) +
               QStringLiteral(" não localizada.Por favor verifique.");
    case Wording::RightNotLocated:
        return sector ? QStringLiteral("ATENÇÃO! Setor não localizado. Por favor verifique.")
                      : QStringLiteral("ATENÇÃO! Motivo de Bloqueio não localizado. Por favor verifique.");
    case Wording::NamedForBlock:
    case Wording::NamedForRelease:
        return namedRefusal(rule, fault, descricao);
    }
    return {};
}

} // namespace

CheckedCode check(const CodeRule& rule, qint64 code)
{
    CheckedCode out;
    // Code 0 comes back with given false and an empty refusal, so accepted() is still false
    // although nothing was refused.
    if (code == 0 && rule.zeroIsNoCode)
        return out;
    out.given = true;
    out.row = rule.kind == CodeKind::Sector ? sector(code) : reason(code);
    const QString wantedType = operationLetter(rule.operation);
    if (!out.row.found)
        out.refusal = refusal(rule, Fault::Unknown, {});
    else if (!out.row.ativo && !rule.inactivePasses)
        out.refusal = refusal(rule, Fault::Inactive, out.row.descricao);
    else if (rule.kind == CodeKind::Reason && out.row.tipo != wantedType)
        out.refusal = refusal(rule, Fault::WrongType, out.row.descricao);
    return out;
}

} // namespace blockcodes
