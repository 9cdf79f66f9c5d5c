#include "ui/shell/fmbetriebsverwaltung.h"

#include "app/beispielbetrieb.h"
#include "backup/bedarfswerte.h"
#include "backup/folgejahranlegen.h"
#include "calc/bedarfsrechner.h"
#include "core/zahltext.h"
#include "farm/betrieb.h"
#include "farm/betriebsliste.h"
#include "storage/datenmodul.h"
#include "ui/widgets/meldung.h"
#include "ui/widgets/numedit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

namespace {
constexpr int RolleBetNr = Qt::UserRole;
constexpr int RolleWJ = Qt::UserRole + 1;
constexpr int RolleName = Qt::UserRole + 2;

// Spalten des Betriebsbaums; ein Klick auf den Kopf sortiert die Anzeige (erneut: absteigend).
enum TBaumSpalte { SpBetrieb = 0, SpName = 1, SpJahr = 2 };

// Knoten, der nach Betriebsnummer, Name oder Düngejahr sortiert (nicht nach dem angezeigten Text:
// "01.07.2024" stünde sonst vor "01.01.2025"). Gleiches ordnet die Nummer, dann das Düngejahr.
class TBetriebsKnoten : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem &anderer) const override
    {
        const int spalte = treeWidget() ? treeWidget()->sortColumn() : 0;
        const qint64 nr = data(0, RolleBetNr).toLongLong(), nrAnderer = anderer.data(0, RolleBetNr).toLongLong();
        const int wj = data(0, RolleWJ).toInt(), wjAnderer = anderer.data(0, RolleWJ).toInt();
        if (spalte == SpName) {
            const int v = QString::localeAwareCompare(data(0, RolleName).toString(), anderer.data(0, RolleName).toString());
            if (v != 0)
                return v < 0;
        } else if (spalte == SpJahr && wj != wjAnderer) {
            return wj < wjAnderer;
        }
        return nr != nrAnderer ? nr < nrAnderer : wj < wjAnderer;
    }
};
} // namespace

// --- Neuer Betrieb --------------------------------------------------------------------------

TBetriebAnlegenDialog::TBetriebAnlegenDialog(QWidget *parent)
    : QDialog(parent)
    , m_betNr(new QLineEdit(this))
    , m_name(new QLineEdit(this))
    , m_monat(new QComboBox(this))
    , m_jahr(new TNumEdit(this, QStringLiteral("4.0")))
    , m_ende(new QLineEdit(this))
    , m_btOK(new QPushButton(QStringLiteral("&OK"), this))
{
    setWindowTitle(QStringLiteral("Neuen Betrieb anlegen:"));
    setProperty("HilfeNummer", 2);
    auto *formular = new QFormLayout;
    m_betNr->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,12}")), m_betNr));
    m_betNr->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    formular->addRow(QStringLiteral("Betriebsnummer :"), m_betNr);
    m_name->setMaxLength(TNeuesDuengejahr::NameMaxLaenge);
    formular->addRow(QStringLiteral("Betriebsname :"), m_name);
    for (int m = 1; m <= 12; ++m)
        m_monat->addItem(Zahltext::format(u"%.2d", m));
    auto *anfang = new QHBoxLayout;
    anfang->addWidget(m_monat);
    anfang->addWidget(m_jahr);
    anfang->addStretch(1);
    formular->addRow(QStringLiteral("Düngejahr Anfang:"), anfang);
    m_ende->setReadOnly(true);
    m_ende->setFocusPolicy(Qt::NoFocus);
    formular->addRow(QStringLiteral("Düngejahr Ende:"), m_ende);

    auto *haupt = new QVBoxLayout(this);
    haupt->addLayout(formular);
    auto *knoepfe = new QHBoxLayout;
    auto *abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    TNumEdit::AlsAbbrechenKnopf(abbrechen);
    knoepfe->addStretch(1);
    knoepfe->addWidget(m_btOK);
    knoepfe->addWidget(abbrechen);
    haupt->addLayout(knoepfe);
    m_btOK->setDefault(true);

    // Ein Jahr bis 30 wird um 2000 ergänzt (das Jahresfeld tut es); erlaubt sind die Düngejahre im Bereich.
    m_jahr->SetPruefung([](TNumEdit &f) {
        const QString fehler = TNeuesDuengejahr::JahrPruefen(f.ValueInt(), QDate::currentDate());
        return fehler.isEmpty() ? TFeldPruefung::Ok() : TFeldPruefung::MitMeldung(fehler);
    });
    connect(m_betNr, &QLineEdit::editingFinished, this, &TBetriebAnlegenDialog::BetNrFormatieren);
    connect(m_monat, &QComboBox::currentIndexChanged, this, &TBetriebAnlegenDialog::EndeAktualisieren);
    connect(m_jahr, &QLineEdit::editingFinished, this, &TBetriebAnlegenDialog::EndeAktualisieren);
    connect(m_btOK, &QPushButton::clicked, this, &TBetriebAnlegenDialog::accept);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void TBetriebAnlegenDialog::Vorbelegen(const QDate &heute)
{
    m_betNr->clear();
    m_name->clear();
    m_jahr->SetValue(TNeuesDuengejahr::JahrVorschlag(heute));
    m_monat->setCurrentIndex(0);
    EndeAktualisieren();
}

qint64 TBetriebAnlegenDialog::BetNr() const
{
    return m_betNr->text().toLongLong();
}

QString TBetriebAnlegenDialog::BetName() const
{
    return m_name->text();
}

int TBetriebAnlegenDialog::WJVon() const
{
    return TNeuesDuengejahr::WJVon(m_jahr->ValueInt(), m_monat->currentIndex() + 1);
}

QString TBetriebAnlegenDialog::AnfangText() const
{
    return Zahltext::format(u"01.%s.%d", QVariantList{m_monat->currentText(), m_jahr->ValueInt()});
}

QString TBetriebAnlegenDialog::EndeText() const
{
    const QDate anfang(m_jahr->ValueInt(), m_monat->currentIndex() + 1, 1);
    if (!anfang.isValid())
        return {};
    return anfang.addMonths(12).addDays(-1).toString(QStringLiteral("dd.MM.yyyy"));
}

void TBetriebAnlegenDialog::EndeAktualisieren()
{
    m_ende->setText(EndeText());
}

void TBetriebAnlegenDialog::BetNrFormatieren()
{
    if (!m_betNr->text().isEmpty())
        m_betNr->setText(TBetrieb::BetNr2String(BetNr()));
}

void TBetriebAnlegenDialog::accept()
{
    BetNrFormatieren();
    if (!m_jahr->Pruefen()) {
        m_jahr->setFocus();
        return;
    }
    if (const QString fehler = TNeuesDuengejahr::NamePruefen(m_name->text()); !fehler.isEmpty()) {
        Meldung::Fehler(fehler);
        m_name->setFocus();
        return;
    }
    m_jahr->SetValue(m_jahr->ValueInt());
    EndeAktualisieren();
    QDialog::accept();
}

// --- Betriebsverwaltung ---------------------------------------------------------------------

TFmBetriebsverwaltung::TFmBetriebsverwaltung(QWidget *parent, TDM &dm, TBetriebsListe &betriebe, qint64 aktBetNr,
                                             int aktWJ, bool datenInfo)
    : QDialog(parent)
    , m_dm(dm)
    , m_liste(betriebe)
    , m_aktBetNr(aktBetNr)
    , m_aktWJ(aktWJ)
    , m_datenInfo(datenInfo)
    , m_baum(new QTreeWidget(this))
    , m_suche(new QLineEdit(this))
    , m_suchZeitgeber(new QTimer(this))
    , m_btFolgejahr(new QPushButton(QStringLiteral("Folgejahr anlegen"), this))
    , m_anlegen(new TBetriebAnlegenDialog(this))
{
    setWindowTitle(QStringLiteral("Betriebsverwaltung"));
    setProperty("HilfeNummer", 2);
    auto *haupt = new QHBoxLayout(this);
    auto *links = new QVBoxLayout;
    m_suche->setPlaceholderText(QStringLiteral("Suchen"));
    links->addWidget(m_suche);
    m_baum->setColumnCount(3);
    m_baum->setHeaderLabels({QStringLiteral("Betriebsnummer Name / Düngejahr"), QStringLiteral("Betriebsname"),
                             QStringLiteral("Jahr")});
    m_baum->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_baum->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_baum->setSortingEnabled(true);
    m_baum->sortByColumn(SpBetrieb, Qt::AscendingOrder);
    m_baum->header()->setSortIndicatorShown(true);
    m_baum->header()->setSectionResizeMode(SpBetrieb, QHeaderView::Stretch);
    m_baum->header()->setStretchLastSection(false);
    m_baum->installEventFilter(this);
    links->addWidget(m_baum, 1);
    haupt->addLayout(links, 1);

    auto *rechts = new QVBoxLayout;
    auto *wechseln = new QPushButton(QStringLiteral("Zum Betrieb wechseln"), this);
    auto *anlegen = new QPushButton(QStringLiteral("Betrieb anlegen"), this);
    auto *betriebLoeschen = new QPushButton(QStringLiteral("Betrieb(e) löschen"), this);
    auto *jahrLoeschen = new QPushButton(QStringLiteral("Düngejahr(e) löschen"), this);
    auto *beispiel = new QPushButton(QStringLiteral("Beispielbetrieb anlegen"), this);
    auto *schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    // Kein Knopf ist Vorgabe: Enter (etwa im Suchfeld) löst weder Anlegen noch Löschen noch Wechseln aus.
    for (QPushButton *b : {wechseln, anlegen, betriebLoeschen, jahrLoeschen, m_btFolgejahr, beispiel, schliessen}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    for (QPushButton *b : {wechseln, anlegen, betriebLoeschen, jahrLoeschen, m_btFolgejahr, beispiel})
        rechts->addWidget(b);
    rechts->addStretch(1);
    rechts->addWidget(schliessen);
    haupt->addLayout(rechts);
    resize(760, 520);

    m_suchZeitgeber->setSingleShot(true);
    m_suchZeitgeber->setInterval(500);
    connect(m_suche, &QLineEdit::textChanged, m_suchZeitgeber, qOverload<>(&QTimer::start));
    connect(m_suchZeitgeber, &QTimer::timeout, this, &TFmBetriebsverwaltung::BaumAufbauen);
    // Enter im Suchfeld sucht sofort, statt auf den Zeitgeber zu warten.
    connect(m_suche, &QLineEdit::returnPressed, this, &TFmBetriebsverwaltung::BaumAufbauen);
    connect(wechseln, &QPushButton::clicked, this, &TFmBetriebsverwaltung::BtZumBetriebWechselnClick);
    connect(m_baum, &QTreeWidget::itemDoubleClicked, this, &TFmBetriebsverwaltung::BtZumBetriebWechselnClick);
    connect(anlegen, &QPushButton::clicked, this, &TFmBetriebsverwaltung::BtBetriebAnlegenClick);
    connect(betriebLoeschen, &QPushButton::clicked, this, &TFmBetriebsverwaltung::BtBetriebeLoeschenClick);
    connect(jahrLoeschen, &QPushButton::clicked, this, &TFmBetriebsverwaltung::BtDuengejahreLoeschenClick);
    connect(m_btFolgejahr, &QPushButton::clicked, this, &TFmBetriebsverwaltung::BtFolgejahrAnlegenClick);
    connect(beispiel, &QPushButton::clicked, this, &TFmBetriebsverwaltung::BtBeispielbetriebAnlegenClick);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::reject);
    datenInfoSetzen();
    BaumAufbauen();
}

void TFmBetriebsverwaltung::datenInfoSetzen()
{
    if (m_datenInfo)
        Meldung::Versuche([&] { m_liste.SetBetriebsDatenInfo(m_dm); });
}

TFmBetriebsverwaltung::~TFmBetriebsverwaltung() = default;

qint64 TFmBetriebsverwaltung::betNrVon(const QTreeWidgetItem *i)
{
    return i ? i->data(0, RolleBetNr).toLongLong() : 0;
}

int TFmBetriebsverwaltung::wjVon(const QTreeWidgetItem *i)
{
    return i ? i->data(0, RolleWJ).toInt() : 0;
}

void TFmBetriebsverwaltung::BaumAufbauen()
{
    m_suchZeitgeber->stop();
    m_baum->clear();
    m_liste.SortiereBetriebNrWJVon(true);
    const QString filter = m_suche->text();
    QTreeWidgetItem *betriebKnoten = nullptr;
    qint64 letzteNr = -1;
    QTreeWidgetItem *vorgewaehlt = nullptr;
    QFont fett = m_baum->font();
    fett.setBold(true);
    QFont hervor = fett;
    hervor.setItalic(true);
    hervor.setUnderline(true);
    for (const TBetrieb *b : m_liste) {
        if (!b->PasstZumFilter(filter))
            continue;
        if (!betriebKnoten || b->BetNR != letzteNr) {
            betriebKnoten = new TBetriebsKnoten(m_baum, {b->BetNrAsString() + u' ' + b->BetName, b->BetName});
            betriebKnoten->setData(0, RolleBetNr, b->BetNR);
            betriebKnoten->setData(0, RolleWJ, 0);
            betriebKnoten->setData(0, RolleName, b->BetName);
            betriebKnoten->setFont(0, fett);
            letzteNr = b->BetNR;
        }
        QString text = b->WJVonAsString();
        if (!b->TmpInfo.isEmpty())
            text += b->TmpInfo;
        auto *jahr = new TBetriebsKnoten(betriebKnoten, {text, QString(), QString::number(b->WJVon / 10000)});
        jahr->setData(0, RolleBetNr, b->BetNR);
        jahr->setData(0, RolleWJ, b->WJVon);
        jahr->setData(0, RolleName, b->BetName);
        // Der Betriebsknoten sortiert nach Jahr mit seinem ersten Düngejahr.
        if (betriebKnoten->childCount() == 1) {
            betriebKnoten->setData(0, RolleWJ, b->WJVon);
            betriebKnoten->setText(SpJahr, QString::number(b->WJVon / 10000));
        }
        if (b->BetNR == m_aktBetNr && b->WJVon == m_aktWJ) {
            vorgewaehlt = jahr;
            for (QTreeWidgetItem *k : {static_cast<QTreeWidgetItem *>(jahr), betriebKnoten}) {
                k->setFont(0, hervor);
                k->setBackground(0, QColor(Qt::lightGray));
            }
        }
    }
    m_baum->expandAll();
    m_baum->resizeColumnToContents(SpName);
    m_baum->resizeColumnToContents(SpJahr);
    if (m_baum->topLevelItemCount() > 0) {
        m_baum->setCurrentItem(m_baum->topLevelItem(0));
        m_baum->scrollToTop();
    }
    if (vorgewaehlt) {
        m_baum->setCurrentItem(vorgewaehlt);
        m_baum->scrollToItem(vorgewaehlt->parent(), QAbstractItemView::PositionAtTop);
    }
}

void TFmBetriebsverwaltung::BtZumBetriebWechselnClick()
{
    const QList<QTreeWidgetItem *> gewaehlt = m_baum->selectedItems();
    if (gewaehlt.size() != 1) {
        Meldung::Info(QStringLiteral("Bitte nur eine Zeile wählen!"));
        return;
    }
    const QTreeWidgetItem *i = gewaehlt.front();
    if (!i->parent())
        return; // ein Betriebsknoten wählt nichts
    m_gewaehltBetNr = betNrVon(i);
    m_gewaehltWJ = wjVon(i);
    accept();
}

bool TFmBetriebsverwaltung::eventFilter(QObject *objekt, QEvent *ereignis)
{
    // Enter auf einem Düngejahr wechselt zu ihm wie "Zum Betrieb wechseln"; auf einem Betrieb klappt es auf
    // und zu.
    if (objekt == m_baum && ereignis->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(ereignis);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            QTreeWidgetItem *i = m_baum->currentItem();
            if (i && !i->parent()) {
                i->setExpanded(!i->isExpanded());
            } else if (i) {
                m_baum->clearSelection();
                i->setSelected(true);
                BtZumBetriebWechselnClick();
            }
            return true;
        }
    }
    return QDialog::eventFilter(objekt, ereignis);
}

TBetrieb *TFmBetriebsverwaltung::Gewaehlt() const
{
    if (result() != QDialog::Accepted || m_gewaehltWJ == 0)
        return nullptr;
    const int i = m_liste.FindeBetrieb(m_gewaehltBetNr, m_gewaehltWJ);
    return i >= 0 ? m_liste.Items(i) : nullptr;
}

void TFmBetriebsverwaltung::BtBetriebAnlegenClick()
{
    m_anlegen->Vorbelegen(QDate::currentDate());
    for (;;) {
        if (Meldung::Dienst().Ausfuehren(*m_anlegen) != QDialog::Accepted)
            return;
        const QString fehler = m_liste.CheckBetriebParameter(m_anlegen->BetNr(), m_anlegen->WJVon());
        if (fehler.isEmpty())
            break;
        if (Meldung::Dienst().Auswahl(QStringLiteral("Fehler bei Betrieb anlegen:"), fehler, {QStringLiteral("OK")}) != 0) {
            Meldung::Info(QStringLiteral("Betrieb anlegen abgebrochen"));
            return;
        }
    }
    auto neu = std::make_unique<TBetrieb>();
    neu->BetNR = m_anlegen->BetNr();
    neu->BetName = m_anlegen->BetName();
    neu->WJVon = m_anlegen->WJVon();
    if (!Meldung::Versuche([&] { neu->BetriebAnlegen(m_dm); }))
        return;
    m_aktBetNr = neu->BetNR;
    m_aktWJ = neu->WJVon;
    m_liste.Add(std::move(neu));
    m_liste.SortiereBetriebNrWJVon(true);
    BaumAufbauen();
}

void TFmBetriebsverwaltung::listeNeuLaden()
{
    m_liste.Clear();
    Meldung::Versuche([&] { m_liste.Laden(m_dm); });
    datenInfoSetzen();
    BaumAufbauen();
}

void TFmBetriebsverwaltung::BtBetriebeLoeschenClick()
{
    QStringList zeilen;
    std::vector<qint64> nummern;
    for (const QTreeWidgetItem *i : m_baum->selectedItems()) {
        if (i->parent())
            continue;
        const int idx = m_liste.FindeBetrieb(betNrVon(i), wjVon(i->child(0)));
        const QString name = idx >= 0 ? m_liste.Items(idx)->BetName : QString();
        zeilen.append(Zahltext::format(u"%s %s", QVariantList{TBetrieb::BetNr2String(betNrVon(i)), name}));
        nummern.push_back(betNrVon(i));
    }
    if (zeilen.isEmpty())
        return;
    if (!Meldung::Frage(QStringLiteral("Betrieb(e) vollständig löschen:\r\n") + zeilen.join(QStringLiteral("\r\n")), false))
        return;
    Meldung::Versuche([&] {
        for (qint64 nr : nummern)
            m_dm.BetriebLoeschen(nr);
    });
    listeNeuLaden();
}

void TFmBetriebsverwaltung::BtDuengejahreLoeschenClick()
{
    QStringList zeilen;
    std::vector<std::pair<qint64, int>> jahre;
    for (const QTreeWidgetItem *i : m_baum->selectedItems()) {
        if (!i->parent())
            continue;
        const int idx = m_liste.FindeBetrieb(betNrVon(i), wjVon(i));
        if (idx < 0)
            continue;
        const TBetrieb *b = m_liste.Items(idx);
        zeilen.append(Zahltext::format(u"%s %s %s", QVariantList{b->BetNrAsString(), b->WJVonAsString(), b->BetName}));
        jahre.emplace_back(b->BetNR, b->WJVon);
    }
    if (zeilen.isEmpty())
        return;
    if (!Meldung::Frage(QStringLiteral("Düngejahr(e) vollständig löschen:\r\n") + zeilen.join(QStringLiteral("\r\n")),
                        false))
        return;
    Meldung::Versuche([&] {
        for (const auto &[nr, wj] : jahre)
            m_dm.BetriebsJahrLoeschen(nr, wj);
    });
    listeNeuLaden();
}

void TFmBetriebsverwaltung::BtFolgejahrAnlegenClick()
{
    const QList<QTreeWidgetItem *> gewaehlt = m_baum->selectedItems();
    if (gewaehlt.size() != 1)
        return;
    const QTreeWidgetItem *i = gewaehlt.front();
    if (!i->parent()) {
        Meldung::Info(TFolgejahrAnlegen::DuengejahrMarkieren());
        return;
    }
    TFolgejahrAnlegen::TErgebnis ergebnis;
    const bool ok = Meldung::Versuche([&] {
        ergebnis = TFolgejahrAnlegen::Ausfuehren(m_dm, m_liste, betNrVon(i), wjVon(i),
                                                 [](const QString &frage) { return Meldung::Frage(frage, false); });
    });
    if (!ok) {
        listeNeuLaden();
        return;
    }
    if (!ergebnis.Angelegt) {
        if (!ergebnis.Meldung.isEmpty())
            Meldung::Info(ergebnis.Meldung);
        return;
    }
    m_aktBetNr = ergebnis.BetNr;
    m_aktWJ = ergebnis.WJVon;
    Meldung::Text(ergebnis.Titel, QString(), ergebnis.Meldung);
    listeNeuLaden();
}

void TFmBetriebsverwaltung::BtBeispielbetriebAnlegenClick()
{
    TBeispielbetriebErgebnis ergebnis;
    if (!Meldung::Versuche([&] { ergebnis = TBeispielbetrieb::Anlegen(m_dm); }))
        return;
    // Neu oder schon vorhanden: das Betriebsjahr vorwählen, damit "Zum Betrieb wechseln" es öffnet.
    m_aktBetNr = ergebnis.BetNr;
    m_aktWJ = ergebnis.WJVon;
    Meldung::Info(ergebnis.Meldung);
    listeNeuLaden();
}

std::unique_ptr<TBetrieb> TFmBetriebsverwaltung::Ausfuehren(QWidget *parent, TDM &dm, int aktWJ, qint64 aktBetNr,
                                                             bool datenInfo)
{
    TBetriebsListe liste;
    liste.Laden(dm);
    TFmBetriebsverwaltung dialog(parent, dm, liste, aktBetNr, aktWJ, datenInfo);
    if (Meldung::Dienst().Ausfuehren(dialog) != QDialog::Accepted)
        return nullptr;
    const TBetrieb *gewaehlt = dialog.Gewaehlt();
    if (!gewaehlt)
        return nullptr;
    TBetrieb::ZuletztGewaehltenBetriebVergessen(dm);
    std::unique_ptr<TBetrieb> b = liste.Extract(liste.IndexOf(gewaehlt));
    b->BetriebsDatenLaden(dm);
    try {
        TBedarfswerte::RechneBedarfswerteNeu(*b, dm);
    } catch (const TMethodeOhneTabelle &e) {
        // Geöffnet wird mit den gespeicherten Werten, damit die Bodenprobe berichtigt werden kann.
        Meldung::Warnung(e.Meldung() + QStringLiteral("\r\n\r\nDas Betriebsjahr wird mit den zuletzt gerechneten "
                                                     "Werten geöffnet."));
    }
    return b;
}
