#pragma once

#include <QObject>
#include <QTimer>

// Watches the module's windows from the host: ends the host's loop when none is visible
// any more and, when asked, writes the shown workbench into a PNG and closes it.
class WorkbenchWatch : public QObject
{
    Q_OBJECT

public:
    explicit WorkbenchWatch(const QString& screenshot, QObject* parent = nullptr);

    static bool anyWindowVisible();
    QString failure() const { return failure_; } // a screenshot that could not be written

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tryScreenshot();

    QString screenshot_;
    QString failure_;
    QTimer poll_;
};
