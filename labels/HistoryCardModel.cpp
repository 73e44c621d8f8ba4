/*
 * Keeps a label's operation history as HistoryCard values, read once from an engine::Query, and
 * serves them to item views. load reads every row into a local vector and swaps it in inside a
 * model reset, so views never see a half-filled list. Dates become display text while loading,
 * through cardDateText, which reads the raw wall-clock milliseconds or the date text when it can
 * instead of building a local-time QDateTime. data gives views the heading for display and the
 * whole card as text for tooltips and accessibility. mimeData joins the chosen cards' text for
 * copying.
 */
#include "HistoryCardModel.h"

#include "DateValue.h"

#include <Connection.h>
#include <Query.h>

#include <QMimeData>

#include <algorithm>
#include <cstdio>
#include <optional>

QString HistoryCard::heading() const
{
    // The two-argument arg fills %2 and %3 in one pass, so a '%' inside the date or the operation
    // is not substituted again.
    return QStringLiteral("%1 %2 %3").arg(sequencia).arg(data, operacao);
}

std::array<QString, 6> HistoryCard::shownLines() const
{
    // LINHA_4 (index 3) comes second because the card draws it to the right of LINHA_1.
    return {linhas[0], linhas[3], linhas[1], linhas[2], linhas[4], linhas[5]};
}

QString HistoryCard::text() const
{
    QStringList out{heading()};
    // Lines that are blank or only spaces are dropped; the heading is always kept.
    for (const QString& line : shownLines())
        if (!line.trimmed().isEmpty())
            out << line;
    return out.join(u'\n');
}

QString cardDateText(const QDateTime& d)
{
    if (!d.isValid())
        return {};
    // A time of exactly midnight shows the date alone, so an operation that really took place at
    // 00:00:00 shows no time.
    return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd/MM/yyyy"))
                                   : d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString cardDateText(qint64 wallMsecs)
{
    // 2440588 is the Julian day number of 1 January 1970, which turns a day count since the epoch
    // into a QDate.
    constexpr qint64 msecsPerDay = 86400000, julianDayOf1970 = 2440588;
    // Integer division truncates toward zero, so for instants before 1970 the branch moves back
    // one day: -1000 ms gives days -1 and seconds 86399, shown as 23:59:59.
    qint64 days = wallMsecs / msecsPerDay, seconds = wallMsecs % msecsPerDay / 1000;
    if (wallMsecs % msecsPerDay < 0) {
        --days;
        seconds = (wallMsecs % msecsPerDay + msecsPerDay) / 1000;
    }
    const QDate d = QDate::fromJulianDay(days + julianDayOf1970);
    char text[40];
    int n = std::snprintf(text, sizeof text, "%02d/%02d/%04d", d.day(), d.month(), d.year());
    // Whole seconds of zero show the date alone, as in the QDateTime overload; sub-second
    // milliseconds are dropped, so 500 ms past midnight also gives the date alone.
    if (seconds)
        n += std::snprintf(text + n, sizeof text - size_t(n), " %02d:%02d:%02d", int(seconds / 3600),
                           int(seconds / 60 % 60), int(seconds % 60));
    // The text holds only digits, slashes, spaces and colons, so Latin-1 is enough.
    return QString::fromLatin1(text, n);
}

namespace {

// A date SQLite gives as its text, read without a local-time QDateTime, whose time-zone look-ups
// cost more than the rest of a card; nothing when the text is no date-time.
std::optional<QString> cardDateTextOfText(QByteArrayView text)
{
    bool ok = false;
    // When ok is false the text is not a date-time, and callers fall back to the QVariant route.
    const qint64 msecs = engine::parseWallMsecs(text.data(), text.size(), &ok);
    return ok ? std::optional(cardDateText(msecs)) : std::nullopt;
}

} // namespace

QString cardDateText(const QVariant& date)
{
    // Only string values try the fast text parse; text that does not parse, and every other type,
    // go through dateValue.
    if (date.typeId() == QMetaType::QString)
        if (const auto shown = cardDateTextOfText(date.toString().toLatin1()))
            return *shown;
    return cardDateText(dateValue(date));
}

namespace {

// Straight from the row, without even a QVariant: a date-time column, or its text where SQLite
// gives a computed column as text.
QString cardDateTextOfRow(const engine::Query& q, int column)
{
    const engine::Cursor& c = *q.cursor();
    // Null gives empty text without any conversion, and a date-time column is read as milliseconds
    // directly; other types, and text that does not parse, fall through to the QVariant route
    // below.
    switch (c.type(column)) {
    case engine::FieldType::Null:
        return {};
    case engine::FieldType::DateTime:
        return cardDateText(c.toWallMsecs(column));
    case engine::FieldType::Text:
        if (const auto shown = cardDateTextOfText(c.utf8(column)))
            return *shown;
        break;
    default:
        break;
    }
    return cardDateText(q.value(column));
}

} // namespace

void HistoryCardModel::load(engine::Query& q)
{
    // Column positions are looked up once, before the loop, rather than for every row.
    const int seq = q.fieldIndex(QStringLiteral("SEQUENCIA_OPERACAO"));
    const int data = q.fieldIndex(QStringLiteral("DATA_OPERACAO"));
    const int operacao = q.fieldIndex(QStringLiteral("OPERACAO"));
    const int status = q.fieldIndex(QStringLiteral("STATUS"));
    const int cor = q.fieldIndex(QStringLiteral("COR"));
    const int lote = q.fieldIndex(QStringLiteral("ID_LOTE_ENTRADA"));
    std::array<int, 6> linhas{};
    // LINHA_1 to LINHA_6 go to positions 0 to 5.
    for (int i = 0; i < 6; ++i)
        linhas[size_t(i)] = q.fieldIndex(QStringLiteral("LINHA_%1").arg(i + 1));

    std::vector<HistoryCard> cards;
    // Reads to the end, leaving the query at eof; the caller closes it.
    for (; !q.eof(); q.next()) {
        HistoryCard c;
        c.sequencia = q.value(seq).toLongLong();
        c.data = cardDateTextOfRow(q, data);
        c.operacao = q.value(operacao).toString();
        for (size_t i = 0; i < 6; ++i)
            c.linhas[i] = q.value(linhas[i]).toString().trimmed();
        c.status = q.value(status).toString();
        c.cor = q.value(cor).toInt();
        c.idLoteEntrada = q.value(lote).toLongLong();
        cards.push_back(std::move(c));
    }
    // Only the swap sits inside the reset; while rows are being read, attached views keep the old
    // cards.
    beginResetModel();
    cards_ = std::move(cards);
    endResetModel();
}

void HistoryCardModel::clear()
{
    beginResetModel();
    cards_.clear();
    endResetModel();
}

int HistoryCardModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(cards_.size());
}

QVariant HistoryCardModel::data(const QModelIndex& index, int role) const
{
    // Rejects rows beyond the current cards, for example an index held from before a reset.
    if (!index.isValid() || index.row() >= int(cards_.size()))
        return {};
    const HistoryCard& c = cards_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return c.heading();
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        return c.text();
    default:
        return {};
    }
}

QStringList HistoryCardModel::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

QMimeData* HistoryCardModel::mimeData(const QModelIndexList& indexes) const
{
    // Keeps only valid in-range indexes of this model, then sorts and de-duplicates the rows, so
    // each card is copied once in list order whatever order it was selected in.
    QList<int> rows;
    for (const QModelIndex& i : indexes)
        if (i.isValid() && i.model() == this && i.row() < int(cards_.size()))
            rows << i.row();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Gives nullptr when no usable row remains; otherwise the new QMimeData goes to the caller, as
    // Qt's mimeData does.
    if (rows.isEmpty())
        return nullptr;
    QStringList texts;
    for (int r : rows)
        texts << cards_[size_t(r)].text();
    auto* out = new QMimeData;
    out->setText(texts.join(QStringLiteral("\n\n")));
    return out;
}
