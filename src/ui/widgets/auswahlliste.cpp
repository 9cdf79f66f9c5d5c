#include "ui/widgets/auswahlliste.h"

#include "core/zahltext.h"
#include "ui/widgets/meldung.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

TAuswahlModell::TAuswahlModell(TFmAuswahlListe &liste)
    : QAbstractTableModel(&liste)
    , m_liste(liste)
{
}

void TAuswahlModell::Neu()
{
    beginResetModel();
    endResetModel();
}

void TAuswahlModell::AllesGeaendert()
{
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int TAuswahlModell::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_liste.Angezeigt().size());
}

int TAuswahlModell::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_liste.Spalten().size());
}

bool TAuswahlModell::verbunden(const TCustomObjZeile &z) const
{
    return !z.Waehlbar && z.ZellenDerZeileVerbindenWennNichtWaehlbar && columnCount() > 1;
}

QVariant TAuswahlModell::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TCustomObjZeile &z = *m_liste.Angezeigt()[size_t(index.row())];
    const int k = m_liste.KaestchenIndex(z, index.column());
    const TRGridSpalte &s = m_liste.Spalten()[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        if (verbunden(z) && index.column() == 0) {
            // Eine verbundene Überschrift zeigt nur ihre erste Zelle: dort steht der erste Text der Zeile,
            // auch wenn die erste Spalte die (leere) Kästchenspalte ist.
            for (int c = 0; c < columnCount(); ++c)
                if (const QString t = z.getZelleText(c); !t.isEmpty())
                    return t;
            return {};
        }
        return k >= 0 && z.Waehlbar ? QVariant() : QVariant(z.getZelleText(index.column()));
    case Qt::CheckStateRole:
        if (k >= 0 && z.Waehlbar)
            return z.Gewaehlt(k) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        return z.Farbe.isValid() ? QVariant(z.Farbe) : QVariant();
    case Qt::TextAlignmentRole:
        if (verbunden(z))
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        switch (s.Ausrichtung) {
        case TAusrichtung::Links: return int(Qt::AlignLeft | Qt::AlignVCenter);
        case TAusrichtung::Rechts: return int(Qt::AlignRight | Qt::AlignVCenter);
        case TAusrichtung::Mitte: return int(Qt::AlignCenter);
        }
        return {};
    case Qt::FontRole:
        if (!z.Waehlbar) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    default:
        return {};
    }
}

QVariant TAuswahlModell::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return m_liste.Spalten()[size_t(section)].KopfText();
    return QAbstractTableModel::headerData(section, orientation, role);
}

TFmAuswahlListe::TFmAuswahlListe(QWidget *parent, const QString &titel)
    : QDialog(parent)
    , m_modell(new TAuswahlModell(*this))
    , m_gitter(new QTableView(this))
    , m_suchLabel(new QLabel(QStringLiteral("Suchen nach:"), this))
    , m_suchFeld(new QLineEdit(this))
    , m_nurAusgewaehlte(new QCheckBox(QStringLiteral("nur Ausgewählte anzeigen"), this))
    , m_alleAnzeigen(new QCheckBox(QStringLiteral("Alle anzeigen"), this))
    , m_info(new QLabel(this))
    , m_btOK(new QPushButton(QStringLiteral("OK"), this))
    , m_btAbbruch(new QPushButton(QStringLiteral("Abbruch"), this))
    , m_suchZeitgeber(new QTimer(this))
    , m_zusatzPlatz(new QWidget(this))
{
    setWindowTitle(titel);
    setProperty("HilfeNummer", 2);
    auto *haupt = new QVBoxLayout(this);
    auto *oben = new QHBoxLayout;
    oben->addWidget(m_suchLabel);
    oben->addWidget(m_suchFeld, 1);
    oben->addWidget(m_nurAusgewaehlte);
    oben->addWidget(m_alleAnzeigen);
    haupt->addLayout(oben);
    m_gitter->setModel(m_modell);
    m_gitter->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_gitter->setSelectionMode(QAbstractItemView::SingleSelection);
    m_gitter->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_gitter->verticalHeader()->setVisible(false);
    m_gitter->viewport()->installEventFilter(this);
    m_gitter->installEventFilter(this);
    haupt->addWidget(m_gitter, 1);
    haupt->addWidget(m_info);
    new QVBoxLayout(m_zusatzPlatz);
    m_zusatzPlatz->layout()->setContentsMargins(0, 0, 0, 0);
    haupt->addWidget(m_zusatzPlatz);
    auto *unten = new QHBoxLayout;
    auto *plus = new QPushButton(QStringLiteral("+"), this);
    auto *minus = new QPushButton(QStringLiteral("-"), this);
    auto *invert = new QPushButton(QStringLiteral(" +-"), this);
    for (QPushButton *b : {plus, minus, invert}) {
        b->setAutoDefault(false);
        unten->addWidget(b);
    }
    unten->addStretch(1);
    unten->addWidget(m_btOK);
    unten->addWidget(m_btAbbruch);
    haupt->addLayout(unten);
    m_btOK->setDefault(true);
    resize(700, 500);

    m_suchZeitgeber->setSingleShot(true);
    m_suchZeitgeber->setInterval(500);
    connect(m_suchZeitgeber, &QTimer::timeout, this, &TFmAuswahlListe::SucheAusfuehren);
    connect(m_suchFeld, &QLineEdit::textChanged, this, &TFmAuswahlListe::SuchtextSetzen);
    connect(m_nurAusgewaehlte, &QCheckBox::toggled, this, [this] { ansichtAufbauen(); });
    connect(m_alleAnzeigen, &QCheckBox::toggled, this, [this] { ansichtAufbauen(); });
    connect(plus, &QPushButton::clicked, this, &TFmAuswahlListe::AlleMarkieren);
    connect(minus, &QPushButton::clicked, this, &TFmAuswahlListe::KeineMarkieren);
    connect(invert, &QPushButton::clicked, this, &TFmAuswahlListe::Invertieren);
    connect(m_btOK, &QPushButton::clicked, this, &TFmAuswahlListe::accept);
    connect(m_btAbbruch, &QPushButton::clicked, this, &TFmAuswahlListe::reject);
    connect(m_gitter, &QTableView::clicked, this,
            [this](const QModelIndex &i) { Klick(i.row(), i.column()); });
    connect(m_gitter, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { DoppelKlick(i.row(), i.column()); });
}

TFmAuswahlListe::~TFmAuswahlListe()
{
    // Ein noch sichtbares Fenster verstecken, solange die Spalten noch leben: beim Verstecken fragt der
    // Tabellenkopf sie ab, und ~QDialog versteckt erst nach dem Abbau der eigenen Mitglieder.
    hide();
}

void TFmAuswahlListe::initauswahlListe(TCustomListe *objektListe, std::vector<TRGridSpalte> spaltenListe, int ebenen,
                                       int steu, int anzCheckBoxen, const QString &countCheckedFormatString,
                                       QWidget *zusatzPanel)
{
    m_liste = objektListe;
    m_spalten = std::move(spaltenListe);
    m_ebenen = std::max(1, ebenen);
    m_steu = steu;
    m_anzCheckBoxen = std::max(1, anzCheckBoxen);
    m_countFormat = countCheckedFormatString;
    m_vorher.clear();
    if (m_liste)
        for (int i = 0; i < m_liste->Count(); ++i) {
            m_liste->Items(i)->SetAnzahlCheckBoxen(std::max(m_anzCheckBoxen, m_liste->Items(i)->AnzahlCheckBoxen()));
            m_vorher.push_back(m_liste->Items(i)->Checked);
        }
    const bool suche = steu & OptSuchFensterAnzeigen;
    m_suchLabel->setVisible(suche);
    m_suchFeld->setVisible(suche);
    m_alleAnzeigen->setVisible(steu & OptOptionaleAnzeigen);
    m_info->setVisible(steu & OptCountChecked);
    {
        const QSignalBlocker b(m_nurAusgewaehlte);
        m_nurAusgewaehlte->setChecked(steu & OptNurCheckedAnzeigen);
    }
    if (zusatzPanel) {
        zusatzPanel->setParent(m_zusatzPlatz);
        m_zusatzPlatz->layout()->addWidget(zusatzPanel);
    }
    ansichtAufbauen();
    m_gitter->resizeColumnsToContents();
    if ((steu & OptErstenGechecktenAnspringen) && m_liste) {
        for (size_t i = 0; i < m_angezeigt.size(); ++i) {
            if (m_angezeigt[i]->IrgendeinEintragGewaehlt()) {
                m_gitter->setCurrentIndex(m_modell->index(int(i), 0));
                m_gitter->scrollTo(m_modell->index(int(i), 0), QAbstractItemView::PositionAtCenter);
                break;
            }
        }
    }
    // Die Tastatur steht im Gitter auf einer Zeile (der ersten angekreuzten oder der ersten): Leertaste kreuzt
    // an, Enter bestätigt; getippte Buchstaben gehen in das Suchfeld.
    if (!m_gitter->currentIndex().isValid() && !m_angezeigt.empty())
        m_gitter->setCurrentIndex(m_modell->index(0, 0));
    m_gitter->setFocus();
    setTabOrder(m_gitter, m_btOK);
    setTabOrder(m_btOK, m_btAbbruch);
    if (suche)
        setTabOrder(m_btAbbruch, m_suchFeld);
}

void TFmAuswahlListe::accept()
{
    // OK ohne jeden Haken (und ohne dass vorher einer gesetzt war) würde still nichts übernehmen: sagen, warum.
    bool vorherGewaehlt = false;
    for (const auto &z : m_vorher)
        vorherGewaehlt = vorherGewaehlt || std::find(z.begin(), z.end(), true) != z.end();
    bool gewaehlt = false;
    if (m_liste)
        for (int i = 0; i < m_liste->Count() && !gewaehlt; ++i)
            gewaehlt = m_liste->Items(i)->IrgendeinEintragGewaehlt();
    if (m_liste && !gewaehlt && !vorherGewaehlt) {
        Meldung::Info(QStringLiteral("Es ist noch nichts ausgewählt.\r\nBitte einen Eintrag mit der Leertaste oder "
                                        "einem Klick in sein Kästchen ankreuzen, dann OK; Abbruch schließt ohne Auswahl."));
        m_gitter->setFocus();
        return;
    }
    QDialog::accept();
}

int TFmAuswahlListe::KaestchenIndex(const TCustomObjZeile &zeile, int spalte) const
{
    const int versatz = (m_steu & OptCheckBoxenLinksAusrichten) ? 0 : zeile.Ebene;
    const int k = spalte - versatz;
    return k >= 0 && k < m_anzCheckBoxen ? k : -1;
}

int TFmAuswahlListe::ersterKaestchenSpalte(const TCustomObjZeile &zeile) const
{
    return (m_steu & OptCheckBoxenLinksAusrichten) ? 0 : zeile.Ebene;
}

void TFmAuswahlListe::ansichtAufbauen()
{
    m_angezeigt.clear();
    if (m_liste) {
        if (!m_suchtext.isEmpty()) {
            m_angezeigt = m_liste->Filter(m_suchtext);
        } else {
            for (int i = 0; i < m_liste->Count(); ++i) {
                TCustomObjZeile *z = m_liste->Items(i);
                bool zeigen;
                if (m_nurAusgewaehlte->isChecked())
                    zeigen = z->IrgendeinEintragGewaehlt();
                else if ((m_steu & OptOptionaleAnzeigen) && m_alleAnzeigen->isChecked())
                    zeigen = true;
                else
                    zeigen = z->StandardAnzeigen || z->IrgendeinEintragGewaehlt();
                if (zeigen)
                    m_angezeigt.push_back(z);
            }
        }
    }
    m_modell->Neu();
    m_gitter->clearSpans();
    for (size_t i = 0; i < m_angezeigt.size(); ++i)
        if (!m_angezeigt[i]->Waehlbar && m_angezeigt[i]->ZellenDerZeileVerbindenWennNichtWaehlbar
            && m_modell->columnCount() > 1)
            m_gitter->setSpan(int(i), 0, 1, m_modell->columnCount());
    aktualisieren();
}

void TFmAuswahlListe::aktualisieren()
{
    m_info->setText(InfoText());
    m_gitter->viewport()->update();
}

void TFmAuswahlListe::Klick(int zeile, int spalte)
{
    if (zeile < 0 || zeile >= int(m_angezeigt.size()) || !m_liste)
        return;
    TCustomObjZeile *z = m_angezeigt[size_t(zeile)];
    const int k = KaestchenIndex(*z, spalte);
    if (k < 0 || !z->Waehlbar)
        return;
    if (!z->Gewaehlt(k)) {
        if (m_steu & OptNurEinenEintragAuswaehlen)
            m_liste->AlleAbwaehlen();
        if (m_steu & OptNurEinenProEintragWaehlen)
            z->initGewaehlt(false);
    }
    z->ToggleChecked(k);
    m_modell->AllesGeaendert();
    aktualisieren();
    if (m_steu & OptSchliessenBeiAuswahl)
        accept();
}

void TFmAuswahlListe::DoppelKlick(int zeile, int spalte)
{
    if (!(m_steu & OptDoppelKlickMarkiertAlleAusDerGruppe) || zeile < 0 || zeile >= int(m_angezeigt.size()))
        return;
    TCustomObjZeile *z = m_angezeigt[size_t(zeile)];
    int k = KaestchenIndex(*z, spalte);
    if (k < 0)
        k = 0;
    if (z->Waehlbar)
        z->ToggleChecked(k);
    const bool wert = z->Gewaehlt(k);
    for (size_t i = size_t(zeile) + 1; i < m_angezeigt.size() && m_angezeigt[i]->Gruppe == z->Gruppe; ++i)
        if (m_angezeigt[i]->Waehlbar)
            m_angezeigt[i]->SetChecked(wert, k);
    m_modell->AllesGeaendert();
    aktualisieren();
}

void TFmAuswahlListe::SuchtextSetzen(const QString &text)
{
    if (m_suchFeld->text() != text) {
        const QSignalBlocker b(m_suchFeld);
        m_suchFeld->setText(text);
    }
    m_suchZeitgeber->start();
}

void TFmAuswahlListe::SucheAusfuehren()
{
    m_suchZeitgeber->stop();
    m_suchtext = m_suchFeld->text();
    ansichtAufbauen();
    // Bleibt genau eine Zeile übrig, wird sie angekreuzt, als hätte man geklickt.
    if (!m_suchtext.isEmpty() && m_angezeigt.size() == 1) {
        TCustomObjZeile *z = m_angezeigt.front();
        if (z->Waehlbar && !z->IrgendeinEintragGewaehlt()) {
            Klick(0, ersterKaestchenSpalte(*z));
            if (isVisible())
                m_btOK->setFocus();
        }
    }
}

void TFmAuswahlListe::AlleMarkieren()
{
    for (TCustomObjZeile *z : m_angezeigt)
        if (z->Waehlbar)
            z->SetChecked(true, 0);
    m_modell->AllesGeaendert();
    aktualisieren();
}

void TFmAuswahlListe::KeineMarkieren()
{
    for (TCustomObjZeile *z : m_angezeigt)
        if (z->Waehlbar)
            z->SetChecked(false, 0);
    m_modell->AllesGeaendert();
    aktualisieren();
}

void TFmAuswahlListe::Invertieren()
{
    for (TCustomObjZeile *z : m_angezeigt)
        if (z->Waehlbar)
            z->ToggleChecked(0);
    m_modell->AllesGeaendert();
    aktualisieren();
}

void TFmAuswahlListe::SetNurAusgewaehlte(bool an)
{
    m_nurAusgewaehlte->setChecked(an);
}

void TFmAuswahlListe::SetAlleAnzeigen(bool an)
{
    m_alleAnzeigen->setChecked(an);
}

QString TFmAuswahlListe::InfoText() const
{
    if (!(m_steu & OptCountChecked) || !m_liste)
        return {};
    const QStringList teile = m_countFormat.split(u'|');
    QString text;
    for (qsizetype i = 0; i < teile.size(); ++i) {
        text += teile[i];
        if (i < m_anzCheckBoxen && i < teile.size() - 1) {
            int anzahl = 0;
            for (int r = 0; r < m_liste->Count(); ++r)
                if (m_liste->Items(r)->Waehlbar && m_liste->Items(r)->Gewaehlt(int(i)))
                    ++anzahl;
            text += QString::number(anzahl);
        }
    }
    return Zahltext::format(text, int(m_angezeigt.size()));
}

void TFmAuswahlListe::reject()
{
    // Abbruch: die Haken der Liste wieder wie beim Öffnen
    if (m_liste)
        for (int i = 0; i < m_liste->Count() && size_t(i) < m_vorher.size(); ++i)
            m_liste->Items(i)->Checked = m_vorher[size_t(i)];
    QDialog::reject();
}

bool TFmAuswahlListe::eventFilter(QObject *objekt, QEvent *ereignis)
{
    if (objekt == m_gitter && ereignis->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(ereignis);
        // Tippen im Gitter sucht: der Buchstabe geht in das Suchfeld.
        if (m_suchFeld->isVisible() && !k->text().isEmpty() && k->text().at(0).isLetterOrNumber()
            && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            m_suchFeld->setFocus();
            m_suchFeld->insert(k->text());
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            accept();
            return true;
        }
        if (k->key() == Qt::Key_Space) {
            const QModelIndex i = m_gitter->currentIndex();
            if (i.isValid()) {
                const TCustomObjZeile *z = m_angezeigt[size_t(i.row())];
                const int spalte = KaestchenIndex(*z, i.column()) >= 0 ? i.column() : ersterKaestchenSpalte(*z);
                Klick(i.row(), spalte);
            }
            return true;
        }
    }
    if (objekt == m_gitter->viewport() && ereignis->type() == QEvent::Wheel) {
        auto *w = static_cast<QWheelEvent *>(ereignis);
        const int schritte = w->angleDelta().y() > 0 ? -QApplication::wheelScrollLines() : QApplication::wheelScrollLines();
        const int aktuell = std::max(0, m_gitter->currentIndex().row());
        const int ziel = std::clamp(aktuell + schritte, 0, std::max(0, m_modell->rowCount() - 1));
        if (m_modell->rowCount() > 0)
            m_gitter->setCurrentIndex(m_modell->index(ziel, std::max(0, m_gitter->currentIndex().column())));
        return true;
    }
    return QDialog::eventFilter(objekt, ereignis);
}
