#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

namespace session {

// Own texts of the data grid and editors (menus, filter and export texts, editor
// buttons), loaded from a translation file. Inactive, the grid uses its built-in texts.
//
// File format (UTF-8): one section per language, in the order the file declares
// them; inside a section, one KEY=text line per text. Lines starting with ';' or '#'
// and blank lines are ignored; keys are compared without case.
//
//   [English]
//   FilterAll=(All)
//   [Portuguese]
//   FilterAll=(Todos)
class GridLocalizer : public QObject
{
    Q_OBJECT

public:
    explicit GridLocalizer(QObject* parent = nullptr);

    // Throws std::runtime_error when the file cannot be read; the localizer is left as it was.
    void loadFromFile(const QString& path);
    QStringList languages() const { return languages_; }
    // Position in the file's language list, counted from 0.
    void setLanguageIndex(int index) { languageIndex_ = index; }
    int languageIndex() const { return languageIndex_; }
    void setActive(bool active) { active_ = active; }
    bool active() const { return active_; }

    // The loaded text of the selected language, or the fallback when inactive or missing.
    QString text(const QString& key, const QString& fallback) const;

private:
    QStringList languages_;
    QList<QHash<QString, QString>> texts_;
    int languageIndex_ = 0;
    bool active_ = false;
};

} // namespace session
