/*
 * Parses the translation file into one key-to-text table per language section, then answers
 * lookups from the selected section. Sections and tables are built in locals and stored only at
 * the end, so a file that cannot be opened leaves the old texts in place.
 */
#include "GridLocalizer.h"

#include <QFile>

#include <stdexcept>

namespace session {

GridLocalizer::GridLocalizer(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("cxLocalizer"));
}

void GridLocalizer::loadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());

    QStringList languages;
    QList<QHash<QString, QString>> texts;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            languages << line.mid(1, line.size() - 2).trimmed();
            texts.append(QHash<QString, QString>());
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Lines with nothing before '=', and lines before any section header, are dropped.
        if (eq <= 0 || texts.isEmpty())
            continue;
        // Keys are stored upper-cased and text() upper-cases its key, so "FilterAll" matches
        // "FILTERALL"; if a key repeats within a section, the later text wins.
        texts.last().insert(line.left(eq).trimmed().toUpper(), line.mid(eq + 1).trimmed());
    }
    languages_ = languages;
    texts_ = texts;
}

QString GridLocalizer::text(const QString& key, const QString& fallback) const
{
    // An index out of range, such as 2 with two sections loaded, returns the fallback.
    if (!active_ || languageIndex_ < 0 || languageIndex_ >= texts_.size())
        return fallback;
    return texts_[languageIndex_].value(key.toUpper(), fallback);
}

} // namespace session
