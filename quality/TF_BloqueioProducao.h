#pragma once

#include <QWidget>

// The quality-control workbench. It stands here as a plain top-level window until
// the base window and its tabs arrive.
class TF_BloqueioProducao : public QWidget
{
    Q_OBJECT

public:
    // owner: the module's hidden owner window; the workbench stays a window of its own.
    explicit TF_BloqueioProducao(QWidget* owner = nullptr);
};
