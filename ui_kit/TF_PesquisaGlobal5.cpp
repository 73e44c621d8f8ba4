/*
 * Runs a caller's SELECT in a modal grid and returns one column of the row the user accepts. The
 * statement is kept as a list of lines: the caller's SQL wrapped as a derived table, followed by
 * two comment lines that mark where a WHERE filter and an ORDER BY go. A search replaces the lines
 * between the markers, and a title click replaces everything from the ORDER BY marker on.
 * openQuery joins the lines, binds the caller's parameters and the optional search value, loads
 * the rows into rows_ and hides ROWID columns. Open resets all of this for each lookup, and a
 * module-wide pointer lets callers share one dialog.
 */
#include "TF_PesquisaGlobal5.h"

#include "EventGuard.h"
#include "LookupRowsModel.h"
#include "LookupSearch.h"
#include "StandardIcon.h"
#include "TypedText.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These markers are SQL comments, so they leave the statement's meaning unchanged; markerLine
// finds them only by an exact match of a whole line.
const QString whereMarker = QStringLiteral("/* Clausula WHERE */");
const QString orderMarker = QStringLiteral("/* Clausula ORDER BY */");

// Restores the cursor on every way out of the scope, including an exception thrown while the query
// runs.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

namespace {
// Only a stored pointer: setInstance does not take ownership, and instance() returns nullptr until
// it is set.
TF_PesquisaGlobal5* moduleInstance = nullptr;
}

TF_PesquisaGlobal5* TF_PesquisaGlobal5::instance()
{
    return moduleInstance;
}

void TF_PesquisaGlobal5::setInstance(TF_PesquisaGlobal5* dialog)
{
    moduleInstance = dialog;
}

// Order matters: Open's DefaultOperator is a 1-based index into this list, so 1 selects "Iniciado"
// and 9 selects "<>".
const QStringList& TF_PesquisaGlobal5::operators()
{
    static const QStringList list{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                                  QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
                                  QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
    return list;
}

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(540, 438);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* toolStrip = new QFrame(this);
    toolStrip->setObjectName(QStringLiteral("Panel_ToolBar"));
    toolStrip->setFixedHeight(37);
    toolStrip->setAutoFillBackground(true);
    QPalette white = toolStrip->palette();
    white.setColor(QPalette::Window, Qt::white);
    toolStrip->setPalette(white);
    auto* stripLayout = new QVBoxLayout(toolStrip);
    stripLayout->setContentsMargins(0, 5, 0, 0);
    auto* toolBar = new QToolBar(toolStrip);
    toolBar->setObjectName(QStringLiteral("ToolBar2"));
    toolBar->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; }"));
    stripLayout->addWidget(toolBar);
    auto addButton = [&](const char* name, const QString& caption, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(toolBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setIcon(ui::standardIcon(style(), icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(QStringLiteral("QToolButton { color: navy; font-weight: bold; }"));
        toolBar->addWidget(b);
        return b;
    };
    B_OK = addButton("B_OK", QStringLiteral("&OK"), QStyle::SP_DialogOkButton);
    B_Cancela = addButton("B_Cancela", QStringLiteral("&Cancela"), QStyle::SP_DialogCancelButton);
    B_Localiza = addButton("B_Localiza", QStringLiteral("&Localizar"), QStyle::SP_FileDialogContentsView);
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    // Word_SearchChange enables it only while the search box holds text.
    B_Localiza->setEnabled(false);
    outer->addWidget(toolStrip);
    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel_Panel"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    outer->addWidget(bevel);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(54);
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(6, 4, 6, 4);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(operators());
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    grid->addWidget(ComboBox1, 0, 0);
    grid->addWidget(ComboBox2, 0, 1);
    // The search box spans columns 2 to 4 so that the three case buttons in row 1 sit under it;
    // only column 2 stretches.
    grid->addWidget(Word_Search, 0, 2, 1, 3);
    grid->addWidget(RadioMaiuscula, 1, 2);
    grid->addWidget(RadioMinuscula, 1, 3);
    grid->addWidget(RadioIdentico, 1, 4);
    grid->setColumnStretch(2, 1);
    outer->addWidget(Panel1);

    // The grid shows rows_, which openQuery fills from Query before closing the query again.
    rows_ = new LookupRowsModel(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(rows_);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    QFont bold = DBGrid1->horizontalHeader()->font();
    bold.setBold(true);
    DBGrid1->horizontalHeader()->setFont(bold);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    outer->addWidget(DBGrid1, 1);

    // PopupMenu1 (window and grid) and PopupMenu2 (search box).
    auto* popup1 = new QMenu(this);
    popup1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = popup1->addAction(QStringLiteral("&Localizar"));
    Pesquisar1->setObjectName(QStringLiteral("Pesquisar1"));
    Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    popup1->addSeparator();
    QAction* ok1 = popup1->addAction(QStringLiteral("OK"));
    ok1->setObjectName(QStringLiteral("OK1"));
    QAction* cancela1 = popup1->addAction(QStringLiteral("Cancela"));
    cancela1->setObjectName(QStringLiteral("Cancela1"));
    auto* popup2 = new QMenu(this);
    popup2->setObjectName(QStringLiteral("PopupMenu2"));
    QAction* localizar1 = popup2->addAction(QStringLiteral("Localizar"));
    localizar1->setObjectName(QStringLiteral("Localizar1"));
    setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this, popup1](const QPoint& p) { popup1->popup(mapToGlobal(p)); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this, popup1](const QPoint& p) { popup1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this, popup2](const QPoint& p) { popup2->popup(Word_Search->mapToGlobal(p)); });

    // Wraps a handler so that the connected slot calls it through ui::guarded; the handler lambda
    // is captured by copy.
    auto guard = [](auto f) { return [f] { ui::guarded(f); }; };
    connect(B_OK, &QToolButton::clicked, this, guard([this] { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, guard([this] { B_CancelaClick(); }));
    connect(B_Localiza, &QToolButton::clicked, this, guard([this] { B_LocalizaClick(); }));
    // Forwarded clicks run the search even while the button is disabled.
    connect(Pesquisar1, &QAction::triggered, this, guard([this] { B_LocalizaClick(); }));
    connect(localizar1, &QAction::triggered, this, guard([this] {
                B_LocalizaClick();
                DBGrid1->setFocus();
            }));
    // The menu items and a double-click on the grid act by clicking the buttons, so they run
    // exactly what the buttons run.
    connect(ok1, &QAction::triggered, B_OK, &QToolButton::click);
    connect(cancela1, &QAction::triggered, B_Cancela, &QToolButton::click);
    connect(DBGrid1, &QTableView::doubleClicked, B_OK, &QToolButton::click);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ui::guarded([this, column] { DBGrid1TitleClick(column); }); });
    connect(Word_Search, &QLineEdit::textChanged, this, guard([this] { Word_SearchChange(); }));
    // Lets eventFilter take Enter in the search box before the line edit handles it.
    Word_Search->installEventFilter(this);
}

TF_PesquisaGlobal5::Predicate TF_PesquisaGlobal5::Predicado(const QString& operador, const QString& valor)
{
    const LookupSearch::Predicate p = LookupSearch::predicate(operador, valor);
    return {p.comparison, p.value};
}

QString TF_PesquisaGlobal5::quoted(const QString& name)
{
    return LookupSearch::quoted(name);
}

qsizetype TF_PesquisaGlobal5::markerLine(const QString& marker) const
{
    // Returns -1 when no line equals the marker.
    return lines_.indexOf(marker);
}

void TF_PesquisaGlobal5::openQuery(const QVariant& searchValue)
{
    Query.close();
    Query.setSql(lines_.join(u'\n'));
    for (auto it = params_.cbegin(); it != params_.cend(); ++it)
        Query.setParam(it.key(), it.value());
    // Without a search value ValorPesquisa is not set here, so a sort relies on the Query keeping
    // the value bound by the last search, and Open's clearParams removes it for a new lookup.
    if (searchValue.isValid())
        Query.setParam(QStringLiteral("ValorPesquisa"), searchValue);
    Query.open();
    rows_->load(Query);
    Query.close();
    QueryAfterOpen();
    // An empty result leaves no current row, so Open returns an invalid QVariant even when the
    // user presses OK.
    if (rows_->rowCount() > 0)
        DBGrid1->setCurrentIndex(rows_->index(0, 0));
}

void TF_PesquisaGlobal5::QueryAfterOpen()
{
    // Hides each column named ROWID in any letter case; fieldNames must have at least columnCount
    // entries, because at() is used.
    for (int c = 0; c < rows_->columnCount(); ++c)
        DBGrid1->setColumnHidden(c, rows_->fieldNames().at(c).toUpper() == QLatin1String("ROWID"));
}

// ResultField, DefaultField and DefaultOperator are 1-based and count hidden ROWID columns. With
// the fields ROWID, CODIGO and NOME, DefaultField 3 selects index 2, NOME; removing ROWID then
// keeps NOME current. A DefaultField or DefaultOperator out of range leaves nothing selected, and
// a ResultField below 1 returns an invalid QVariant.
QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField, const QVariantMap& Params)
{
    Query.close();
    Query.clearParams(); // nothing of the previous caller's values or search reaches this list
    params_ = Params;
    // A derived table needs a name on PostgreSQL; the name changes nothing else.
    lines_ = {QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(") PESQUISA"), whereMarker, orderMarker};
    if (!OrderField.isEmpty())
        lines_ << QStringLiteral("ORDER BY ") + quoted(OrderField.trimmed());
    rows_->clear();
    openQuery();

    // Outside word-search mode the filter panel and Localizar are hidden, the F3 menu item is
    // disabled, and keyPressEvent ignores F3.
    wordSearch_ = Style == pgStyle::pgWordSearch;
    B_Localiza->setVisible(wordSearch_);
    Panel1->setVisible(wordSearch_);
    Pesquisar1->setEnabled(wordSearch_);
    if (wordSearch_) {
        ComboBox1->clear();
        ComboBox1->addItems(rows_->fieldNames());
        ComboBox1->setCurrentIndex(DefaultField >= 1 && DefaultField <= ComboBox1->count() ? DefaultField - 1 : -1);
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (ComboBox1->itemText(i).toUpper() == QLatin1String("ROWID"))
                ComboBox1->removeItem(i);
        ComboBox2->setCurrentIndex(DefaultOperator >= 1 && DefaultOperator <= ComboBox2->count() ? DefaultOperator - 1
                                                                                                   : -1);
    }
    // Word_Search is not cleared here, so this syncs Localizar with any text left from the
    // previous lookup.
    Word_SearchChange();

    QVariant result;
    if (exec() == QDialog::Accepted) {
        const QModelIndex current = DBGrid1->currentIndex();
        if (current.isValid() && ResultField >= 1)
            result = rows_->value(current.row(), ResultField - 1);
    }
    // Closed again, so no query stays open between lookups.
    Query.close();
    return result;
}

void TF_PesquisaGlobal5::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (wordSearch_) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::Word_SearchChange()
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::B_LocalizaClick()
{
    ui::requireTypedText(Word_Search, Word_Search->text(), QStringLiteral("Pesquisa"), 0, this);
    WaitCursor wait;
    // Cleared first, so a search that matches no rows or one row never leaves the flag set from an
    // earlier search.
    stoppedOnSeveral_ = false;
    const qsizetype where = markerLine(whereMarker);
    const qsizetype order = markerLine(orderMarker);
    // Removes the old filter block. With the lines [SELECT, SQL, ") PESQUISA", where marker,
    // "WHERE …", order marker], where is 3 and order is 5, so 2 lines go. The marker is then put
    // back at 3 and the new filter at 4, which brings the order marker back to 5.
    if (where >= 0 && order > where)
        lines_.remove(where, order - where);
    const qsizetype at = where >= 0 ? where : markerLine(orderMarker);
    lines_.insert(at, whereMarker);

    // Idêntico leaves the typed text's case as it is.
    const LookupSearch::Case mode = RadioMaiuscula->isChecked()   ? LookupSearch::Case::Upper
                                    : RadioMinuscula->isChecked() ? LookupSearch::Case::Lower
                                                                  : LookupSearch::Case::AsTyped;
    const LookupSearch::Filter f =
        LookupSearch::filter(ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text(), mode);
    // Only f.where enters the statement text; f.value is bound as ValorPesquisa.
    lines_.insert(at + 1, f.where);
    openQuery(f.value);

    // One match is accepted at once through B_OK. Several matches set the flag that keeps the
    // focus in the search box. No match does neither.
    const int count = rows_->rowCount();
    if (count == 1)
        B_OK->click();
    else if (count > 1)
        stoppedOnSeveral_ = true;
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column)
{
    WaitCursor wait;
    const qsizetype order = markerLine(orderMarker);
    // Cuts the order marker and every line after it, so re-sorting never stacks ORDER BY clauses;
    // a column beyond fieldNames yields an empty name through value().
    if (order >= 0)
        lines_.erase(lines_.begin() + order, lines_.end());
    lines_ << orderMarker << QStringLiteral("ORDER BY ") + quoted(rows_->fieldNames().value(column));
    // The filter stays: the query keeps the value of ValorPesquisa across the new text.
    openQuery();
}

bool TF_PesquisaGlobal5::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Word_Search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in the search box searches instead of accepting. The focus moves to the grid only
        // when the dialog is still open, which it is not after a single match has been accepted,
        // and when the search did not stop on several rows.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ui::guarded([this] {
                B_LocalizaClick();
                if (isVisible() && !stoppedOnSeveral_)
                    DBGrid1->setFocus();
            });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TF_PesquisaGlobal5::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // Enter anywhere else accepts the current row, and Escape cancels.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        B_OK->click();
        return;
    case Qt::Key_Escape:
        B_Cancela->click();
        return;
    case Qt::Key_F3:
        if (wordSearch_)
            ui::guarded([this] { B_LocalizaClick(); });
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
