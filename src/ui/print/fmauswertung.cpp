#include "ui/print/fmauswertung.h"

#include "app/hilfedokumente.h"
#include "farm/betrieb.h"
#include "reference/nachschlagefehler.h"
#include "storage/datenbankfehler.h"
#include "ui/print/druckdialog.h"
#include "ui/widgets/meldung.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>

TReport::TReport(const TReportEintrag &eintrag)
    : Eintrag(eintrag)
{
    Waehlbar = !eintrag.ReportDatei.isEmpty();
    // Überschriften stehen über die ganze Breite.
    ZellenDerZeileVerbindenWennNichtWaehlbar = true;
}

QString TReport::getZelleText(int spalte) const
{
    switch (spalte) {
    case 1: return Eintrag.KurzText;
    case 2: return Eintrag.Beschreibung;
    default: return {};
    }
}

std::unique_ptr<TCustomObjZeile> TReport::Klonen() const
{
    auto z = std::make_unique<TReport>(Eintrag);
    z->CopyFrom(*this);
    return z;
}

TReportDruckPanel::TReportDruckPanel(QWidget *eltern)
    : QWidget(eltern)
    , BtDruck(new QPushButton(QStringLiteral("Drucken"), this))
    , BtEdit(new QPushButton(QStringLiteral("editieren"), this))
    , BtAlle(new QPushButton(QStringLiteral("Alle wählen"), this))
    , BtKeine(new QPushButton(QStringLiteral("Alle abwählen"), this))
    , BtFertig(new QPushButton(QStringLiteral("Schließen"), this))
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 6, 0, 0);
    l->setSpacing(10);
    // Alle Knöpfe gleich breit, so breit wie der Mustertext.
    const int breite = QFontMetrics(font()).horizontalAdvance(QStringLiteral("dies bestimmt die breite")) + 16;
    for (QPushButton *b : {BtDruck, BtAlle, BtKeine, BtEdit, BtFertig}) {
        b->setFixedWidth(breite);
        b->setAutoDefault(false);
    }
    BtEdit->setVisible(false);
    l->addWidget(BtDruck);
    l->addWidget(BtAlle);
    l->addWidget(BtKeine);
    l->addWidget(BtEdit);
    l->addSpacing(10);
    l->addWidget(BtFertig);
    l->addStretch(1);
    BtDruck->setDefault(true);
}

void TReportDruckPanel::mouseReleaseEvent(QMouseEvent *ereignis)
{
    const Qt::KeyboardModifiers m = ereignis->modifiers();
    if (ereignis->button() == Qt::RightButton && (m & Qt::AltModifier) && (m & Qt::ControlModifier))
        emit DesignerGewuenscht();
    QWidget::mouseReleaseEvent(ereignis);
}

TFmAuswertung::TFmAuswertung(TAuswertungDrucken &drucker, QWidget *eltern)
    : TFmAuswahlListe(eltern, QStringLiteral("Auswertungen"))
    , m_drucker(drucker)
    , m_panel(new TReportDruckPanel)
{
    for (const TReportEintrag &e : m_drucker.DruckMenue())
        m_liste.Anfuegen(std::make_unique<TReport>(e));

    const std::vector<TRGridSpalte> spalten{
        TRGridSpalte::Neu(u"", 20, TAusrichtung::Mitte, u"", u""),
        TRGridSpalte::Neu(u"Auswertung", 250, TAusrichtung::Links, u"%s", u"", 0,
                          u"Zulässiger Bilanzwert für Stickstoff usw."),
        TRGridSpalte::Neu(u"Inhalt der Auswertung", 300, TAusrichtung::Links, u"%s", u"")};
    initauswahlListe(&m_liste, spalten, 1, 0, 1, QString(), m_panel);

    // Die eigenen Knöpfe der Auswahlliste weichen der Knopfleiste.
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->parentWidget() != m_panel)
            b->setVisible(false);
    setMinimumWidth(std::max(minimumWidth(), m_panel->sizeHint().width() + 24));
    // In der Anfangsgröße sind alle Spalten ganz zu sehen (höchstens so breit wie der Bildschirm); die
    // Beschreibung nimmt beim Vergrößern den Platz.
    if (QTableView *gitter = findChild<QTableView *>()) {
        gitter->horizontalHeader()->setStretchLastSection(true);
        const int spalten = gitter->horizontalHeader()->length() + gitter->verticalHeader()->width()
                            + 2 * gitter->frameWidth() + gitter->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        int breite = std::max(width(), spalten + width() - gitter->width() + 8);
        if (const QScreen *bildschirm = screen())
            breite = std::min(breite, bildschirm->availableGeometry().width());
        resize(breite, height());
    }

    connect(m_panel->BtAlle, &QPushButton::clicked, this, &TFmAuswertung::AlleWaehlen);
    connect(m_panel->BtKeine, &QPushButton::clicked, this, &TFmAuswertung::AlleAbwaehlen);
    // "Fertig" schließt auch ohne Haken (die Auswahlliste fragte sonst nach einer Auswahl).
    connect(m_panel->BtFertig, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(m_panel->BtDruck, &QPushButton::clicked, this, [this] { Drucken(); });
    connect(m_panel, &TReportDruckPanel::DesignerGewuenscht, this, &TFmAuswertung::Designen);
}

TFmAuswertung::~TFmAuswertung() = default;

void TFmAuswertung::AlleWaehlen()
{
    AlleMarkieren();
}

void TFmAuswertung::AlleAbwaehlen()
{
    KeineMarkieren();
}

QString TFmAuswertung::Drucken()
{
    std::vector<TReportEintrag> berichte;
    for (int i = 0; i < m_liste.Count(); ++i) {
        const auto *r = static_cast<const TReport *>(m_liste.Items(i));
        if (r->Waehlbar && r->Gewaehlt(0))
            berichte.push_back(r->Eintrag);
    }
    if (berichte.empty()) {
        Meldung::Info(QStringLiteral("Es ist keine Auswertung angekreuzt.\r\nBitte die gewünschten Auswertungen mit "
                                     "der Leertaste oder einem Klick in ihr Kästchen ankreuzen, dann \"Drucken\"."));
        return {};
    }
    for (QPushButton *b : {m_panel->BtDruck, m_panel->BtAlle, m_panel->BtKeine, m_panel->BtFertig})
        b->setEnabled(false);
    const QString fehler = m_drucker.BerichteDrucken(berichte);
    for (QPushButton *b : {m_panel->BtDruck, m_panel->BtAlle, m_panel->BtKeine, m_panel->BtFertig})
        b->setEnabled(true);
    if (!fehler.isEmpty())
        Meldung::Fehler(fehler);
    return fehler;
}

void TFmAuswertung::Designen()
{
    const QTableView *gitter = findChild<QTableView *>();
    const int zeile = gitter ? gitter->currentIndex().row() : -1;
    const TReport *r = zeile >= 0 && zeile < int(Angezeigt().size()) ? dynamic_cast<const TReport *>(Angezeigt()[size_t(zeile)])
                                                                   : nullptr;
    // Eine Überschrift hat keine Vorlage: dort beginnt kein neuer Bericht.
    if (r && r->Eintrag.ReportDatei.isEmpty()) {
        Meldung::Info(QStringLiteral("„%1“ ist eine Überschrift. Bitte einen Bericht wählen, um seine Vorlage zu "
                                     "bearbeiten, oder keine Zeile für einen neuen Bericht.")
                          .arg(r->Eintrag.KurzText));
        return;
    }
    m_drucker.Designen(r ? &r->Eintrag : nullptr);
}

void TFmAuswertung::DruckAuswahlZeigen(const TBetrieb &betrieb, TDM &dm, QWidget *eltern)
{
    TDruckOberflaecheQt oberflaeche(eltern);
    std::unique_ptr<TAuswertungDrucken> drucker;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        drucker = std::make_unique<TAuswertungDrucken>(betrieb, dm, std::nullopt, &oberflaeche);
        QApplication::restoreOverrideCursor();
    } catch (const TNachschlageFehler &e) {
        QApplication::restoreOverrideCursor();
        Meldung::Fehler(e.Meldung());
        return;
    } catch (const TDatenbankFehler &e) {
        QApplication::restoreOverrideCursor();
        Meldung::Fehler(e.Meldung());
        return;
    }
    TFmAuswertung fenster(*drucker, eltern);
    fenster.setProperty(THilfeDokumente::Eigenschaft, THilfeDokumente::Auswertungen());
    Meldung::Dienst().Ausfuehren(fenster);
}

QString TFmAuswertung::SchlagDrucken(const TBetrieb &betrieb, TDM &dm, int schlagId, QWidget *eltern,
                                     TDruckOberflaeche *oberflaeche)
{
    TDruckOberflaecheQt qt(eltern);
    QString fehler;
    try {
        TAuswertungDrucken drucker(betrieb, dm, schlagId, oberflaeche ? oberflaeche : &qt);
        fehler = drucker.Drucken(QStringLiteral("Schlag.lst"));
    } catch (const TNachschlageFehler &e) {
        fehler = e.Meldung();
    } catch (const TDatenbankFehler &e) {
        fehler = e.Meldung();
    }
    if (!fehler.isEmpty())
        Meldung::Fehler(QStringLiteral("Es sind Fehler beim Aufruf der Auswertungen aufgetreten:  ") + fehler
                        + QStringLiteral("\r\n") + QStringLiteral("Schlag.lst"));
    return fehler;
}
