#include "TestProbe.h"

#include "WorkbenchWatch.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTabWidget>
#include <QWidget>

#include <cstdio>

namespace {

// Long enough for a quit that Qt posts on a window's close to be delivered.
constexpr int kSettleMs = 200;

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

TestProbe::TestProbe(QObject* parent) : QObject(parent)
{
    connect(&poll_, &QTimer::timeout, this, &TestProbe::start);
    poll_.start(50);
}

void TestProbe::start()
{
    QWidget* workbench = WorkbenchWatch::shownWorkbench();
    if (!workbench)
        return;
    poll_.stop();
    if (const auto* pages = workbench->findChild<QTabWidget*>()) {
        QStringList tabs;
        for (int i = 0; i < pages->count(); ++i)
            if (pages->isTabVisible(i))
                tabs << pages->tabText(i);
        say(QStringLiteral("tabs: ") + tabs.join(u'|'));
    }
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Informação"), QStringLiteral("Teste"),
                                QMessageBox::Ok, workbench);
    box->setObjectName(QStringLiteral("MessageDialog"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    dialogs_ << box;
    // The module's own dialogs, made hidden at its start: the lookup dialog among them.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && !dialog->isVisible() && dialog != box)
            dialogs_ << dialog;
    nextDialog();
}

// One dialog at a time, each closed with OK from its own loop as the user would, and the
// host's loop left to settle before the next one shows.
void TestProbe::nextDialog()
{
    while (!dialogs_.isEmpty()) {
        const QPointer<QDialog> dialog = dialogs_.takeFirst();
        if (!dialog)
            continue;
        const QString name = dialog->objectName();
        QTimer::singleShot(0, dialog, [dialog] { dialog->accept(); });
        dialog->exec();
        say(QStringLiteral("dialog closed: ") + name);
        QTimer::singleShot(kSettleMs, this, &TestProbe::nextDialog);
        return;
    }
    report();
}

void TestProbe::report()
{
    QWidget* workbench = WorkbenchWatch::shownWorkbench();
    say(workbench ? QStringLiteral("workbench shown") : QStringLiteral("workbench gone"));
    if (workbench)
        workbench->close();
}
