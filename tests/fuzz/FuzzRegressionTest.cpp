#include "FuzzBodies.h"

#include <ScratchDatabase.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

// Every seed and every input a fuzzer once broke the code with, fed through the same body the
// fuzzer runs; the bodies that run statements do it on both backends.

namespace {

std::string currentInput;

void failTest(const char* what)
{
    ADD_FAILURE() << currentInput << ": " << what;
}

const ScratchDatabase* scratch = nullptr;

std::unique_ptr<engine::Connection> scratchConnection()
{
    return scratch->connect();
}

// Runs the target's body on each file of tests/fuzz/corpus/NAME and tests/fuzz/regressions/NAME;
// returns how many there were.
int runInputs(const fuzz::Target& target)
{
    fuzz::setFailureHandler(failTest);
    int count = 0;
    for (const char* kind : {"corpus", "regressions"}) {
        const QString folder = QStringLiteral(QE_FUZZ_DIR "/%1/%2").arg(kind, target.name);
        QDirIterator it(folder, QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            currentInput = file.fileName().toStdString();
            target.body(file.readAll());
            ++count;
        }
    }
    fuzz::setFailureHandler(nullptr);
    return count;
}

class FuzzDatabaseRegressionTest : public testing::TestWithParam<const char*>
{
protected:
    void TearDown() override
    {
        fuzz::setConnectionFactory(nullptr);
        scratch = nullptr;
    }
};

TEST(FuzzRegressionTest, everyTargetWithoutDatabaseTakesItsInputs)
{
    for (const fuzz::Target& target : fuzz::targets()) {
        if (target.database)
            continue;
        SCOPED_TRACE(target.name);
        EXPECT_GT(runInputs(target), 0) << "no seeds for " << target.name;
    }
}

TEST_P(FuzzDatabaseRegressionTest, everyTargetWithDatabaseTakesItsInputs)
{
    QE_SCRATCH(db, GetParam());
    scratch = &db;
    fuzz::setConnectionFactory(scratchConnection);
    for (const fuzz::Target& target : fuzz::targets()) {
        if (!target.database)
            continue;
        SCOPED_TRACE(target.name);
        EXPECT_GT(runInputs(target), 0) << "no seeds for " << target.name;
    }
    fuzz::setConnectionFactory(nullptr); // the connection closes before the scratch database goes
}

INSTANTIATE_TEST_SUITE_P(Backends, FuzzDatabaseRegressionTest, testing::ValuesIn(kBackends));

} // namespace
