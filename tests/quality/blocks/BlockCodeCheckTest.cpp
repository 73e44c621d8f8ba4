/*
 * Checks blockcodes::check against five CodeRule settings on each database backend, and checks how
 * a reason's type letter maps to an operation. The fixture seeds sectors and reasons, and the test
 * inserts two more inactive rows. A table lists, for each setting, the codes to try and the exact
 * refusal text expected. Each case copies the setting, sets its kind and runs the check. It then
 * compares given, refusal, accepted() and the returned row with the seeded id and description.
 */
#include "BlockFixture.h"

#include <BlockCodeCheck.h>

#include <gtest/gtest.h>

namespace {

using blockcodes::CodeKind;
using blockcodes::CodeRule;
using blockcodes::Wording;

// One-letter aliases keep each case row of the table short.
constexpr CodeKind S = CodeKind::Sector;
constexpr CodeKind R = CodeKind::Reason;

// The parameter is the backend name handed to BlockFixture.
class BlockCodeCheckTest : public testing::TestWithParam<const char*>
{
};

// Every window's rule over the same codes: the row it takes, or the warning it shows, word for word.
TEST_P(BlockCodeCheckTest, eachUseAcceptsItsCodesAndRefusesTheOthersInItsOwnWords)
{
    BlockFixture f(GetParam());
    // Without a reachable backend the test returns here, so it passes without checking anything.
    if (!f.available())
        return;
    // Sectors: 10 active, 11 inactive (NULL), 12 inactive (0). Reasons: 20 block, 21 block inactive,
    // 30 release, 31 release inactive. No row has 99.
    f.exec("INSERT INTO QUARN_PCP.SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO)"
           " VALUES (3, 12, 'Manutenção', 0)");
    // TIPO 'D' maps to BlockOperation::Release (see aReasonTypeIsReadFromTheOperationLetter), so
    // reason 31 is an inactive release reason that each use must refuse or pass by its own rule.
    f.exec("INSERT INTO QUARN_PCP.MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, DESCRICAO, TIPO, ATIVO)"
           " VALUES (4, 31, 'Laudo antigo', 'D', 0)");
    // Expected id and description of the row each code should bring back. Codes missing here, such
    // as 99 and 0, come out of QMap::value as {0, empty}, and the check must return that when
    // nothing is found.
    const QMap<std::pair<CodeKind, int>, std::pair<qint64, QString>> rows = {
        {{S, 10}, {1, "Garantia da Qualidade"}},
        {{S, 11}, {2, "Expedição antiga"}},
        {{S, 12}, {3, "Manutenção"}},
        {{R, 20}, {1, "Temperatura fora do padrão"}},
        {{R, 21}, {2, "Embalagem violada"}},
        {{R, 30}, {3, "Laudo aprovado"}},
        {{R, 31}, {4, "Laudo antigo"}},
    };
    const QString accepted;                   // the code passes
    const QString noCode = "(no code given)"; // 0 means none: nothing looked up, nothing said

    const QString sectorNotLocated = "ATENÇÃO! SetorResponsavel não localizada.Por favor verifique.";
    const QString reasonNotLocated = "ATENÇÃO! MotivoBloqueio não localizada.Por favor verifique.";
    const QString sectorUnknown = "Setor Responsável inválido ou não cadastrado.";
    const QString rightSector = "ATENÇÃO! Setor não localizado. Por favor verifique.";
    const QString rightReason = "ATENÇÃO! Motivo de Bloqueio não localizado. Por favor verifique.";

    struct Case
    {
        CodeKind kind;
        int code;
        QString expected;
    };
    struct Use
    {
        const char* name;
        CodeRule rule; // its kind is the case's
        QList<Case> cases;
    };
    // Example: with inactivePasses the release right accepts inactive sectors 11 and 12 and
    // inactive reason 21, yet refuses the release reasons 30 and 31 even though their rows exist.
    // Only the block dialog uses set zeroIsNoCode false, so there code 0 is given and refused like
    // the unknown 99.
    const Use uses[] = {
        {"block dialog, blocking",
         {.zeroIsNoCode = false, .wording = Wording::FieldNotLocated},
         {{S, 10, accepted},
          {S, 11, sectorNotLocated},
          {S, 12, sectorNotLocated},
          {S, 99, sectorNotLocated},
          {S, 0, sectorNotLocated},
          {R, 20, accepted},
          {R, 21, reasonNotLocated},
          {R, 30, reasonNotLocated},
          {R, 99, reasonNotLocated},
          {R, 0, reasonNotLocated}}},
        {"block dialog, releasing",
         {.operation = BlockOperation::Release, .zeroIsNoCode = false, .wording = Wording::FieldNotLocated},
         {{S, 10, accepted},
          {S, 11, sectorNotLocated},
          {R, 30, accepted},
          {R, 31, reasonNotLocated},
          {R, 20, reasonNotLocated},
          {R, 99, reasonNotLocated},
          {R, 0, reasonNotLocated}}},
        {"record release detail",
         {.operation = BlockOperation::Release, .wording = Wording::NamedForRelease},
         {{S, 10, accepted},
          {S, 11, "Setor Responsável Expedição antiga inativo no sistema."},
          {S, 12, "Setor Responsável Manutenção inativo no sistema."},
          {S, 99, sectorUnknown},
          {S, 0, noCode},
          {R, 30, accepted},
          {R, 31, "Motivo Desbloqueio Laudo antigo inativo no sistema."},
          {R, 21, "Motivo Desbloqueio Embalagem violada inativo no sistema."},
          {R, 20, "Motivo Bloqueio Temperatura fora do padrão não é do tipo de Desbloqueio."},
          {R, 99, "Motivo Desbloqueio inválido ou não cadastrado."},
          {R, 0, noCode}}},
        {"documents filter",
         {.wording = Wording::NamedForBlock},
         {{S, 10, accepted},
          {S, 11, "Setor Responsável Expedição antiga inativo no sistema."},
          {S, 12, "Setor Responsável Manutenção inativo no sistema."},
          {S, 99, sectorUnknown},
          {S, 0, noCode},
          {R, 20, accepted},
          {R, 21, "Motivo Bloqueio Embalagem violada inativo no sistema."},
          {R, 30, "Motivo Bloqueio Laudo aprovado não é do tipo de Bloqueio."},
          {R, 31, "Motivo Bloqueio Laudo antigo inativo no sistema."},
          {R, 99, "Motivo Bloqueio inválido ou não cadastrado."},
          {R, 0, noCode}}},
        {"release right",
         {.inactivePasses = true, .wording = Wording::RightNotLocated},
         {{S, 10, accepted},
          {S, 11, accepted},
          {S, 12, accepted},
          {S, 99, rightSector},
          {S, 0, noCode},
          {R, 20, accepted},
          {R, 21, accepted},
          {R, 30, rightReason},
          {R, 31, rightReason},
          {R, 99, rightReason},
          {R, 0, noCode}}},
    };
    for (const Use& use : uses) {
        for (const Case& c : use.cases) {
            // The trace names use, kind and code, e.g. "documents filter, reason 30", so a failing
            // case can be found in the table.
            SCOPED_TRACE(std::string(use.name) + (c.kind == S ? ", sector " : ", reason ") + std::to_string(c.code));
            CodeRule rule = use.rule;
            // The table leaves kind at its default; setting it here lets one rule serve both the
            // sector and the reason cases.
            rule.kind = c.kind;
            const blockcodes::CheckedCode checked = blockcodes::check(rule, c.code);
            const auto row = rows.value({c.kind, c.code});
            // Code 0 under the default rule: nothing is given, found or said, and accepted() is
            // still false, so a missing code never counts as valid.
            if (c.expected == noCode) {
                EXPECT_FALSE(checked.given);
                EXPECT_FALSE(checked.row.found);
                EXPECT_TRUE(checked.refusal.isEmpty());
                EXPECT_FALSE(checked.accepted());
                continue;
            }
            EXPECT_TRUE(checked.given);
            EXPECT_EQ(checked.refusal, c.expected);
            // accepted() must match an empty refusal; e.g. reason 20 under "documents filter"
            // expects no text and so must be accepted.
            EXPECT_EQ(checked.accepted(), c.expected.isEmpty());
            // The row comes back whenever one has the code, also with a refusal.
            EXPECT_EQ(checked.row.found, rows.contains({c.kind, c.code}));
            // For 99, and for 0 under the block dialog, the expected pair is {0, empty}, so an
            // unfound row must leave id and descricao at those values.
            EXPECT_EQ(checked.row.id, row.first);
            EXPECT_EQ(checked.row.descricao, row.second);
        }
    }
}

// Only "D" gives Release; "B" and an empty letter both give Block, so a reason with no type is
// treated as a block reason.
TEST(BlockCodeCheck, aReasonTypeIsReadFromTheOperationLetter)
{
    EXPECT_EQ(operationOfLetter(QStringLiteral("D")), BlockOperation::Release);
    EXPECT_EQ(operationOfLetter(QStringLiteral("B")), BlockOperation::Block);
    EXPECT_EQ(operationOfLetter(QString()), BlockOperation::Block);
}

// Runs the parameterized test once for each name in kBackends.
INSTANTIATE_TEST_SUITE_P(Backends, BlockCodeCheckTest, testing::ValuesIn(kBackends));

} // namespace
