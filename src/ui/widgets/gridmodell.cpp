#include "ui/widgets/gridmodell.h"

#include "core/wertliste.h"
#include "ui/widgets/gitterlage.h"

#include <QAction>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

TWertListe *TGridZeile::Quelle(int herkunft) const
{
    auto it = Quellen.find(herkunft);
    if (it == Quellen.end())
        it = Quellen.find(0);
    return it == Quellen.end() ? nullptr : it->second;
}

TRGridModell::TRGridModell(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void TRGridModell::SetSpalten(std::vector<TRGridSpalte> spalten)
{
    beginResetModel();
    m_spalten = std::move(spalten);
    const int anzahl = int(m_spalten.size());
    std::erase_if(m_sortierung, [anzahl](const TSortSchluessel &k) { return k.Spalte >= anzahl; });
    endResetModel();
}

void TRGridModell::SetZeilen(std::vector<TGridZeile> zeilen)
{
    beginResetModel();
    m_zeilen = std::move(zeilen);
    sortierungAnwenden();
    sichtbareBestimmen();
    endResetModel();
}

void TRGridModell::NachSpalteSortieren(int spalte)
{
    const bool wieder = !m_sortierung.empty() && m_sortierung.front().Spalte == spalte
                        && m_sortierung.front().Richtung == Qt::AscendingOrder;
    Sortieren(spalte, wieder ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TRGridModell::Sortieren(int spalte, Qt::SortOrder richtung)
{
    if (spalte < 0 || spalte >= int(m_spalten.size()) || m_spalten[size_t(spalte)].Formatierung == TZellFormat::Knoten)
        return;
    std::erase_if(m_sortierung, [spalte](const TSortSchluessel &k) { return k.Spalte == spalte; });
    m_sortierung.insert(m_sortierung.begin(), TSortSchluessel{spalte, richtung});
    if (m_sortierung.size() > 3)
        m_sortierung.resize(3);
    beginResetModel();
    sortierungAnwenden();
    sichtbareBestimmen();
    endResetModel();
}

void TRGridModell::SortierungAufheben()
{
    m_sortierung.clear();
}

QString TRGridModell::sortText(const TGridZeile &z, int spalte) const
{
    if (m_zelle) {
        const QVariant v = m_zelle(z, spalte, Qt::DisplayRole);
        if (v.isValid())
            return v.toString();
    }
    const TRGridSpalte &s = m_spalten[size_t(spalte)];
    const TWertListe *d = z.Quelle(s.HerkunftInt);
    if (s.IstCheckBox())
        return d && !s.HerkunftStr.isEmpty() && d->GetValueInt(s.HerkunftStr) != 0 ? QStringLiteral("1") : QStringLiteral("0");
    return s.ZellText(d);
}

namespace {

// Sortierwert eines Zelltexts: Zahlen (deutsch geschrieben) und Daten (TT.MM.JJJJ) nach ihrem Wert,
// sonst der Text.
std::optional<double> sortZahl(const QString &text)
{
    static const QRegularExpression datum(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (const auto m = datum.match(t); m.hasMatch())
        return m.captured(3).toDouble() * 10000 + m.captured(2).toDouble() * 100 + m.captured(1).toDouble();
    QString z = t;
    z.remove(u'.');
    z.replace(u',', u'.');
    bool ok = false;
    const double w = z.toDouble(&ok);
    return ok ? std::optional<double>(w) : std::nullopt;
}

int sortVergleich(const QString &a, const QString &b)
{
    const auto za = sortZahl(a), zb = sortZahl(b);
    if (za && zb)
        return *za < *zb ? -1 : (*za > *zb ? 1 : 0);
    // Leere Zellen stehen aufsteigend zuerst, Zahlen vor Texten.
    if (a.trimmed().isEmpty() != b.trimmed().isEmpty())
        return a.trimmed().isEmpty() ? -1 : 1;
    if (bool(za) != bool(zb))
        return za ? -1 : 1;
    return QString::localeAwareCompare(a, b);
}

} // namespace

void TRGridModell::sortierungAnwenden()
{
    if (m_sortierung.empty() || m_zeilen.empty())
        return;
    // Die Zeilen bilden Blöcke: eine Zeile mit ihren tieferen Unterzeilen. Blöcke einer Ebene werden
    // stabil nach der Kopfzeile sortiert, dann die Unterblöcke in jedem Block.
    std::vector<TGridZeile> ergebnis;
    ergebnis.reserve(m_zeilen.size());
    std::function<void(size_t, size_t)> bereich = [&](size_t von, size_t bis) {
        struct TBlock { size_t Kopf; size_t Ende; std::vector<QString> Werte; };
        std::vector<TBlock> bloecke;
        for (size_t i = von; i < bis;) {
            size_t j = i + 1;
            while (j < bis && m_zeilen[j].Ebene > m_zeilen[i].Ebene)
                ++j;
            TBlock b{i, j, {}};
            for (const TSortSchluessel &k : m_sortierung)
                b.Werte.push_back(sortText(m_zeilen[i], k.Spalte));
            bloecke.push_back(std::move(b));
            i = j;
        }
        std::stable_sort(bloecke.begin(), bloecke.end(), [this](const TBlock &a, const TBlock &b) {
            for (size_t k = 0; k < m_sortierung.size(); ++k) {
                const int v = sortVergleich(a.Werte[k], b.Werte[k]);
                if (v != 0)
                    return m_sortierung[k].Richtung == Qt::AscendingOrder ? v < 0 : v > 0;
            }
            return false;
        });
        for (const TBlock &b : bloecke) {
            ergebnis.push_back(std::move(m_zeilen[b.Kopf]));
            bereich(b.Kopf + 1, b.Ende);
        }
    };
    bereich(0, m_zeilen.size());
    m_zeilen = std::move(ergebnis);
}

void TRGridModell::sichtbareBestimmen()
{
    m_sichtbar.clear();
    int verborgenAb = -1; // Unterzeilen tiefer als diese Ebene sind verborgen
    for (size_t i = 0; i < m_zeilen.size(); ++i) {
        const TGridZeile &z = m_zeilen[i];
        if (verborgenAb >= 0 && z.Ebene > verborgenAb)
            continue;
        verborgenAb = -1;
        m_sichtbar.push_back(i);
        if (m_zugeklappt.count(z.Kennung) && hatUnterzeilenIntern(i))
            verborgenAb = z.Ebene;
    }
}

bool TRGridModell::hatUnterzeilenIntern(size_t i) const
{
    return i + 1 < m_zeilen.size() && m_zeilen[i + 1].Ebene > m_zeilen[i].Ebene;
}

const TGridZeile *TRGridModell::Zeile(int i) const
{
    return i >= 0 && i < ZeilenAnzahl() ? &m_zeilen[m_sichtbar[size_t(i)]] : nullptr;
}

int TRGridModell::ZeileMitKennung(const QString &kennung) const
{
    if (kennung.isEmpty())
        return -1;
    for (int i = 0; i < ZeilenAnzahl(); ++i)
        if (Zeile(i)->Kennung == kennung)
            return i;
    return -1;
}

bool TRGridModell::IstBaum() const
{
    for (const TGridZeile &z : m_zeilen)
        if (z.Ebene > 0)
            return true;
    return false;
}

bool TRGridModell::HatUnterzeilen(int zeile) const
{
    return zeile >= 0 && zeile < ZeilenAnzahl() && hatUnterzeilenIntern(m_sichtbar[size_t(zeile)]);
}

bool TRGridModell::IstAufgeklappt(int zeile) const
{
    return HatUnterzeilen(zeile) && !m_zugeklappt.count(Zeile(zeile)->Kennung);
}

void TRGridModell::SetAufgeklappt(int zeile, bool auf)
{
    if (!HatUnterzeilen(zeile) || IstAufgeklappt(zeile) == auf)
        return;
    beginResetModel();
    if (auf)
        m_zugeklappt.erase(Zeile(zeile)->Kennung);
    else
        m_zugeklappt.insert(Zeile(zeile)->Kennung);
    sichtbareBestimmen();
    endResetModel();
}

void TRGridModell::AllesAufklappen(bool auf)
{
    beginResetModel();
    m_zugeklappt.clear();
    if (!auf)
        for (size_t i = 0; i < m_zeilen.size(); ++i)
            if (hatUnterzeilenIntern(i))
                m_zugeklappt.insert(m_zeilen[i].Kennung);
    sichtbareBestimmen();
    endResetModel();
}

QString TRGridModell::ZellText(int zeile, int spalte) const
{
    return data(index(zeile, spalte), Qt::DisplayRole).toString();
}

int TRGridModell::rowCount(const QModelIndex &parent) const
{
    // Auch ohne Datensätze steht eine leere Zeile im Gitter.
    return parent.isValid() ? 0 : std::max(1, ZeilenAnzahl());
}

int TRGridModell::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_spalten.size());
}

QVariant TRGridModell::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= int(m_spalten.size()))
        return {};
    const TRGridSpalte &s = m_spalten[size_t(index.column())];
    if (role == Qt::TextAlignmentRole) {
        switch (s.Ausrichtung) {
        case TAusrichtung::Links: return int(Qt::AlignLeft | Qt::AlignVCenter);
        case TAusrichtung::Rechts: return int(Qt::AlignRight | Qt::AlignVCenter);
        case TAusrichtung::Mitte: return int(Qt::AlignCenter);
        }
    }
    const TGridZeile *z = Zeile(index.row());
    if (!z)
        return {};
    if (m_zelle) {
        QVariant v = m_zelle(*z, index.column(), role);
        if (v.isValid())
            return v;
    }
    const TWertListe *d = z->Quelle(s.HerkunftInt);
    switch (role) {
    case Qt::DisplayRole:
        if (s.Formatierung == TZellFormat::Knoten) {
            const QString einzug(2 * z->Ebene, u' ');
            if (!HatUnterzeilen(index.row()))
                return einzug;
            return einzug + (IstAufgeklappt(index.row()) ? u'-' : u'+');
        }
        return s.ZellText(d);
    case Qt::BackgroundRole:
        if (auto it = z->ZellFarben.find(index.column()); it != z->ZellFarben.end() && it->second.isValid())
            return it->second;
        if (z->Farbe.isValid())
            return z->Farbe;
        return {};
    case Qt::CheckStateRole:
        if (s.IstCheckBox() && d && !s.HerkunftStr.isEmpty())
            return d->GetValueInt(s.HerkunftStr) != 0 ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

QVariant TRGridModell::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < int(m_spalten.size())) {
        if (role == Qt::DisplayRole)
            return m_spalten[size_t(section)].KopfText();
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

TRGridKopf::TRGridKopf(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setDefaultAlignment(Qt::AlignCenter);
    setSectionsClickable(true);
}

QString TRGridKopf::gruppe(int spalte) const
{
    const auto *m = qobject_cast<const TRGridModell *>(model());
    if (!m || spalte < 0 || spalte >= int(m->Spalten().size()))
        return {};
    return m->Spalten()[size_t(spalte)].Gruppe;
}

bool TRGridKopf::hatGruppen() const
{
    const auto *m = qobject_cast<const TRGridModell *>(model());
    if (!m)
        return false;
    for (const TRGridSpalte &s : m->Spalten())
        if (!s.Gruppe.isEmpty())
            return true;
    return false;
}

std::pair<int, int> TRGridKopf::GruppenBereich(int spalte) const
{
    const QString g = gruppe(spalte);
    if (g.isEmpty())
        return {-1, -1};
    int von = spalte, bis = spalte;
    while (von > 0 && gruppe(von - 1) == g)
        --von;
    while (bis + 1 < count() && gruppe(bis + 1) == g)
        ++bis;
    return {von, bis};
}

int TRGridKopf::gruppenHoehe() const
{
    int zeilen = 1;
    if (const auto *m = qobject_cast<const TRGridModell *>(model()))
        for (const TRGridSpalte &s : m->Spalten())
            zeilen = std::max(zeilen, int(s.Gruppe.count(u';')) + 1);
    return zeilen * fontMetrics().height() + 6;
}

QSize TRGridKopf::sectionSizeFromContents(int logicalIndex) const
{
    QSize s = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (hatGruppen())
        s.setHeight(s.height() + gruppenHoehe());
    return s;
}

void TRGridKopf::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!hatGruppen()) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // Oben die Gruppe über ihrer ganzen Spaltenspanne (";" bricht die Zeile), unten der Kopf der Spalte.
    const int oben = gruppenHoehe();
    const QRect unten(rect.left(), rect.top() + oben, rect.width(), rect.height() - oben);
    painter->save();
    QHeaderView::paintSection(painter, unten, logicalIndex);
    painter->restore();
    const auto [von, bis] = GruppenBereich(logicalIndex);
    QRect gruppenRect(rect.left(), rect.top(), rect.width(), oben);
    if (von >= 0)
        gruppenRect = QRect(sectionViewportPosition(von), rect.top(),
                            sectionViewportPosition(bis) + sectionSize(bis) - sectionViewportPosition(von), oben);
    painter->save();
    painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), oben));
    painter->fillRect(gruppenRect, palette().button());
    painter->setPen(palette().mid().color());
    painter->drawRect(gruppenRect.adjusted(0, 0, -1, -1));
    painter->setPen(palette().buttonText().color());
    if (von >= 0)
        painter->drawText(gruppenRect, Qt::AlignCenter, gruppe(logicalIndex).replace(u';', u'\n'));
    painter->restore();
}

TRGridAnsicht::TRGridAnsicht(QWidget *parent)
    : QTableView(parent)
{
    setHorizontalHeader(new TRGridKopf(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setGridStyle(Qt::SolidLine);
    setStyleSheet(QStringLiteral("QTableView { gridline-color: silver; }"));
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideRight);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setSortIndicatorShown(false);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit BearbeitenAngefordert(); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TRGridAnsicht::kopfGeklickt);
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this, &TRGridAnsicht::kopfMenue);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int spalte, int, int neu) {
        if (m_fest && IstSchluessel(spalte)) {
            m_fest->setColumnWidth(spalte, neu);
            festAnordnen();
        }
        // Vom Benutzer gezogen: je Formular merken.
        if (!m_passtAn && !m_lageName.isEmpty() && neu > 0)
            TGitterLage::Instanz().SetBreite(m_lageName, spaltenName(spalte), neu);
    });
}

void TRGridAnsicht::setModel(QAbstractItemModel *m)
{
    QTableView::setModel(m);
    // Was der Kopf beim Zurücksetzen des Modells an Breiten setzt, hat nicht der Benutzer gezogen.
    if (m) {
        connect(m, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_passtAn = true; });
        connect(m, &QAbstractItemModel::modelReset, this, [this] { m_passtAn = false; });
    }
    if (m_fest)
        festAufbauen();
}

QString TRGridAnsicht::spaltenName(int spalte) const
{
    return model() ? model()->headerData(spalte, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

void TRGridAnsicht::kopfGeklickt(int spalte)
{
    auto *m = qobject_cast<TRGridModell *>(model());
    if (!m)
        return;
    // Die aktuelle Zeile bleibt gewählt und sichtbar.
    const TGridZeile *z = m->Zeile(currentIndex().row());
    const QString kennung = z ? z->Kennung : QString();
    const int spalteAktuell = std::max(0, currentIndex().column());
    m->NachSpalteSortieren(spalte);
    if (!m->Sortierung().empty()) {
        horizontalHeader()->setSortIndicatorShown(true);
        horizontalHeader()->setSortIndicator(m->Sortierung().front().Spalte, m->Sortierung().front().Richtung);
    }
    if (const int neu = m->ZeileMitKennung(kennung); neu >= 0) {
        setCurrentIndex(m->index(neu, spalteAktuell));
        selectRow(neu);
        scrollTo(m->index(neu, spalteAktuell));
    }
}

void TRGridAnsicht::kopfMenue(const QPoint &pos)
{
    if (!model())
        return;
    QMenu menue(this);
    for (int i = 0; i < model()->columnCount(); ++i) {
        QAction *a = menue.addAction(spaltenName(i).replace(u'\n', u' '));
        a->setCheckable(true);
        a->setChecked(!isColumnHidden(i));
        a->setEnabled(!IstSchluessel(i));
        connect(a, &QAction::toggled, this, [this, i](bool an) { SpalteAusblenden(i, !an); });
    }
    menue.addSeparator();
    connect(menue.addAction(QStringLiteral("Spalten zurücksetzen")), &QAction::triggered, this,
            &TRGridAnsicht::LageZuruecksetzen);
    QAction *fragen = menue.addAction(QStringLiteral("Vor dem Löschen fragen"));
    fragen->setCheckable(true);
    fragen->setChecked(TGitterLage::Instanz().LoeschenFragen());
    connect(fragen, &QAction::toggled, this, [](bool an) { TGitterLage::Instanz().SetLoeschenFragen(an); });
    menue.exec(horizontalHeader()->mapToGlobal(pos));
}

void TRGridAnsicht::SpalteAusblenden(int spalte, bool aus)
{
    if (IstSchluessel(spalte) && aus)
        return;
    setColumnHidden(spalte, aus);
    if (!m_lageName.isEmpty())
        TGitterLage::Instanz().SetAusgeblendet(m_lageName, spaltenName(spalte), aus);
}

void TRGridAnsicht::LageZuruecksetzen()
{
    if (!m_lageName.isEmpty())
        TGitterLage::Instanz().Zuruecksetzen(m_lageName);
    if (model())
        for (int i = 0; i < model()->columnCount(); ++i)
            setColumnHidden(i, false);
    SpaltenAnpassen();
}

bool TRGridAnsicht::IstSchluessel(int spalte) const
{
    return std::find(m_schluessel.begin(), m_schluessel.end(), spalte) != m_schluessel.end();
}

void TRGridAnsicht::schluesselNachVorn()
{
    for (int i = 0; i < int(m_schluessel.size()); ++i) {
        const int spalte = m_schluessel[size_t(i)];
        if (!model() || spalte >= model()->columnCount())
            continue;
        const int von = horizontalHeader()->visualIndex(spalte);
        if (von != i)
            horizontalHeader()->moveSection(von, i);
        if (m_fest && m_fest->horizontalHeader()->visualIndex(spalte) != i)
            m_fest->horizontalHeader()->moveSection(m_fest->horizontalHeader()->visualIndex(spalte), i);
    }
}

void TRGridAnsicht::SetSchluesselSpalten(std::vector<int> spalten)
{
    std::sort(spalten.begin(), spalten.end());
    m_schluessel = std::move(spalten);
    if (!m_schluessel.empty() && !m_fest) {
        m_fest = new QTableView(this);
        m_fest->setObjectName(QStringLiteral("SchluesselSpalten"));
        m_fest->setHorizontalHeader(new TRGridKopf(m_fest));
        m_fest->setFocusPolicy(Qt::NoFocus);
        m_fest->verticalHeader()->hide();
        m_fest->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_fest->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
        m_fest->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_fest->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_fest->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_fest->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_fest->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_fest->setTextElideMode(Qt::ElideRight);
        m_fest->setStyleSheet(QStringLiteral("QTableView { border: none; gridline-color: silver; "
                                             "border-right: 2px solid gray; }"));
        m_fest->setVerticalScrollMode(verticalScrollMode());
        viewport()->stackUnder(m_fest);
        connect(m_fest, &QAbstractItemView::doubleClicked, this, [this] { emit BearbeitenAngefordert(); });
        connect(m_fest->horizontalHeader(), &QHeaderView::sectionClicked, this, &TRGridAnsicht::kopfGeklickt);
        connect(m_fest->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_fest->verticalScrollBar(), &QAbstractSlider::setValue);
        connect(verticalHeader(), &QHeaderView::sectionResized, m_fest,
                [this](int zeile, int, int neu) { m_fest->setRowHeight(zeile, neu); });
    }
    if (m_fest)
        festAufbauen();
    else
        schluesselNachVorn();
}

void TRGridAnsicht::festAufbauen()
{
    if (!m_fest) {
        schluesselNachVorn();
        return;
    }
    if (m_fest->model() != model()) {
        m_fest->setModel(model());
        if (model())
            connect(model(), &QAbstractItemModel::modelReset, m_fest, [this] { festAufbauen(); });
    }
    if (selectionModel() && m_fest->selectionModel() != selectionModel())
        m_fest->setSelectionModel(selectionModel());
    if (!model())
        return;
    schluesselNachVorn();
    for (int i = 0; i < model()->columnCount(); ++i) {
        m_fest->setColumnHidden(i, !IstSchluessel(i));
        if (IstSchluessel(i))
            m_fest->setColumnWidth(i, columnWidth(i));
    }
    for (int r = 0; r < model()->rowCount(); ++r)
        m_fest->setRowHeight(r, rowHeight(r));
    festAnordnen();
}

int TRGridAnsicht::festBreite() const
{
    int b = 0;
    for (int i : m_schluessel)
        if (model() && i < model()->columnCount())
            b += columnWidth(i);
    return b;
}

bool TRGridAnsicht::SchluesselFest() const
{
    return m_fest && m_fest->isVisible();
}

void TRGridAnsicht::festAnordnen()
{
    if (!m_fest)
        return;
    const int breite = festBreite();
    // Nehmen die Schlüsselspalten mehr als zwei Drittel des Gitters ein, rollen sie mit: sonst bliebe
    // für die übrigen Spalten kein Platz.
    const bool fest = !m_schluessel.empty() && model() && breite > 0 && breite * 3 <= viewport()->width() * 2;
    m_fest->setVisible(fest);
    if (!fest)
        return;
    m_fest->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    m_fest->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), breite + 2,
                        viewport()->height() + horizontalHeader()->height());
    m_fest->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void TRGridAnsicht::resizeEvent(QResizeEvent *e)
{
    QTableView::resizeEvent(e);
    festAnordnen();
}

void TRGridAnsicht::updateGeometries()
{
    QTableView::updateGeometries();
    festAnordnen();
}

QModelIndex TRGridAnsicht::moveCursor(CursorAction aktion, Qt::KeyboardModifiers modifiers)
{
    QModelIndex i = QTableView::moveCursor(aktion, modifiers);
    // Eine Zelle links unter den festen Spalten wird hervorgerollt.
    if (SchluesselFest() && aktion == MoveLeft && !IstSchluessel(i.column()) && visualRect(i).left() < festBreite()) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + visualRect(i).left() - festBreite());
    }
    return i;
}

void TRGridAnsicht::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!SchluesselFest() || !IstSchluessel(index.column())) {
        QTableView::scrollTo(index, hint);
        if (SchluesselFest() && visualRect(index).left() < festBreite() && index.isValid())
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + visualRect(index).left() - festBreite());
        return;
    }
    // Schlüsselspalte: nur senkrecht rollen.
    const int h = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(h);
}

bool TRGridAnsicht::viewportEvent(QEvent *e)
{
    // Eine vom Benutzer verengte Spalte kürzt ihren Text; der ganze Text steht dann im Tooltip.
    if (e->type() == QEvent::ToolTip) {
        const auto *h = static_cast<QHelpEvent *>(e);
        const QModelIndex i = indexAt(h->pos());
        if (i.isValid() && !model()->data(i, Qt::ToolTipRole).isValid()) {
            const QString text = model()->data(i, Qt::DisplayRole).toString();
            if (!text.isEmpty() && fontMetrics().horizontalAdvance(text) + 8 > columnWidth(i.column())) {
                QToolTip::showText(h->globalPos(), text, viewport(), visualRect(i));
                return true;
            }
        }
    }
    return QTableView::viewportEvent(e);
}

std::vector<int> TRGridAnsicht::AusgewaehlteZeilen() const
{
    std::set<int> zeilen;
    const auto *m = qobject_cast<const TRGridModell *>(model());
    if (!m || !selectionModel())
        return {};
    for (const QModelIndex &i : selectionModel()->selectedIndexes())
        if (m->Zeile(i.row()))
            zeilen.insert(i.row());
    return {zeilen.begin(), zeilen.end()};
}

void TRGridAnsicht::ZeileWaehlen(int zeile)
{
    if (!model() || zeile < 0 || zeile >= model()->rowCount())
        return;
    selectRow(zeile);
    scrollTo(model()->index(zeile, 0));
}

void TRGridAnsicht::SpaltenAnpassen()
{
    const auto *m = qobject_cast<const TRGridModell *>(model());
    if (!m)
        return;
    m_passtAn = true;
    resizeColumnsToContents();
    const QFontMetrics fm(font());
    const auto &spalten = m->Spalten();
    const TGitterLage &lage = TGitterLage::Instanz();
    for (int i = 0; i < int(spalten.size()); ++i) {
        const TRGridSpalte &s = spalten[size_t(i)];
        int w = columnWidth(i);
        if (!s.SpaltenBreitenText.isEmpty())
            w = std::max(w, fm.horizontalAdvance(s.SpaltenBreitenText) + 8);
        if (!s.MaxSpaltenBreitenText.isEmpty())
            w = std::min(w, fm.horizontalAdvance(s.MaxSpaltenBreitenText) + 8);
        // Was der Benutzer gezogen oder ausgeblendet hat, gilt vor der Anpassung an den Inhalt.
        if (!m_lageName.isEmpty()) {
            const QString name = spaltenName(i);
            if (const auto gemerkt = lage.Breite(m_lageName, name))
                w = *gemerkt;
            setColumnHidden(i, !IstSchluessel(i) && lage.Ausgeblendet(m_lageName, name));
        }
        setColumnWidth(i, w);
    }
    resizeRowsToContents();
    m_passtAn = false;
    festAufbauen();
}

void TRGridAnsicht::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        emit BearbeitenAngefordert();
        e->accept();
        return;
    }
    if ((e->key() == Qt::Key_Plus || e->key() == Qt::Key_Minus) && (e->modifiers() & Qt::KeypadModifier)) {
        const bool plus = e->key() == Qt::Key_Plus;
        auto *m = qobject_cast<TRGridModell *>(model());
        if (m && m->IstBaum() && !m_plusMinusBearbeitet) {
            const int zeile = currentIndex().row();
            const QString kennung = m->Zeile(zeile) ? m->Zeile(zeile)->Kennung : QString();
            m->SetAufgeklappt(zeile, plus);
            const int neu = m->ZeileMitKennung(kennung);
            if (neu >= 0) {
                setCurrentIndex(m->index(neu, 0));
                selectRow(neu);
            }
        } else if (plus) {
            emit HinzufuegenAngefordert();
        } else {
            emit LoeschenAngefordert();
        }
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void TRGridAnsicht::SummenGitterAnbinden(TRGridAnsicht *summen)
{
    summen->horizontalHeader()->hide();
    summen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    summen->setSelectionMode(QAbstractItemView::NoSelection);
    summen->setFocusPolicy(Qt::NoFocus);
    const auto breitenUebernehmen = [this, summen] {
        for (int i = 0; i < horizontalHeader()->count(); ++i)
            summen->setColumnWidth(i, columnWidth(i));
    };
    connect(horizontalHeader(), &QHeaderView::sectionResized, summen,
            [summen](int spalte, int, int neu) { summen->setColumnWidth(spalte, neu); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, summen->horizontalScrollBar(), &QScrollBar::setValue);
    if (summen->model())
        connect(summen->model(), &QAbstractItemModel::modelReset, summen, breitenUebernehmen);
    breitenUebernehmen();
}
