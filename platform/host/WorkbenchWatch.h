#pragma once

#include <QObject>
#include <QSize>
#include <QTimer>

class QWidget;

// Watches the module's windows from the host: ends the host's loop once the last of them
// is closed and, when asked, writes the shown workbench into a PNG and closes it.
class WorkbenchWatch : public QObject
{
    Q_OBJECT

public:
    // `size`, when valid, is given to the workbench as soon as it shows, before any screenshot;
    // without it the screenshot is taken at the workbench's natural size.
    WorkbenchWatch(const QString& screenshot, const QSize& size, QObject* parent = nullptr);

    // A visible top-level window of the module; dialogs, pop-ups and tool tips do not count.
    static bool moduleWindowVisible();
    // The visible workbench, or null.
    static QWidget* shownWorkbench();
    QString failure() const { return failure_; } // a screenshot that could not be written

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tryScreenshot();
    void quitWhenNoWindowLeft();

    QString screenshot_;
    QSize size_;
    bool sized_ = false;
    bool resized_ = false;
    QString failure_;
    QTimer poll_;
    QTimer settle_;
};
