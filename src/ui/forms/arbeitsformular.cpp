#include "ui/forms/arbeitsformular.h"

#include "backup/bedarfswerte.h"
#include "storage/aenderungszaehler.h"
#include "storage/datenmodul.h"
#include "storage/transaktion.h"
#include "ui/widgets/gitterlage.h"
#include "ui/widgets/meldung.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <exception>

int TFormCloseMessages::CheckFormCloseMessage(int nachricht, bool geaendert)
{
    if (!geaendert)
        return nachricht;
    if (nachricht == MSG_ZURUECK)
        return MSG_ZURUECK_GEAENDERT;
    if (nachricht == MSG_WEITER)
        return MSG_WEITER_GEAENDERT;
    return nachricht;
}

TFmArbeitsformular::TFmArbeitsformular(QWidget *owner, const TFormularKontext &kontext)
    : QWidget(owner)
    , m_kontext(kontext)
{
    const QString &info = kontext.Info;
    setProperty("HilfeNummer", 1);
    setAutoFillBackground(true);
    auto *haupt = new QVBoxLayout(this);
    m_infoLabel = new QLabel(info, this);
    m_infoLabel->setWordWrap(true);
    m_infoLabel->setVisible(!info.isEmpty());
    haupt->addWidget(m_infoLabel);
    // Der Inhalt rollt, wenn das Fenster kleiner ist als er (Laptop); die Knopfzeilen darunter bleiben
    // immer sichtbar.
    m_rollbereich = new QScrollArea(this);
    m_rollbereich->setObjectName(QStringLiteral("Rollbereich"));
    m_rollbereich->setFrameShape(QFrame::NoFrame);
    m_rollbereich->setWidgetResizable(true);
    auto *inhalt = new QWidget(m_rollbereich);
    m_inhalt = new QVBoxLayout(inhalt);
    m_inhalt->setContentsMargins(0, 0, 0, 0);
    m_rollbereich->setWidget(inhalt);
    haupt->addWidget(m_rollbereich, 1);
    m_fuss = new QVBoxLayout;
    haupt->addLayout(m_fuss);

    auto *unten = new QHBoxLayout;
    m_knopfLeiste = new QHBoxLayout;
    unten->addLayout(m_knopfLeiste);
    unten->addStretch(1);
    m_btDesign = new QPushButton(QStringLiteral("Design"), this);
    m_btDruck = new QPushButton(QStringLiteral("Druck"), this);
    m_btDesign->hide();
    m_btDruck->hide();
    m_btZurueck = new QPushButton(QStringLiteral("&Zurück"), this);
    m_btWeiter = new QPushButton(QStringLiteral("&Weiter"), this);
    m_btOK = new QPushButton(QStringLiteral("&OK"), this);
    for (QPushButton *b : {m_btDesign, m_btDruck, m_btZurueck, m_btWeiter, m_btOK})
        unten->addWidget(b);
    haupt->addLayout(unten);

    connect(m_btOK, &QPushButton::clicked, this, &TFmArbeitsformular::BtOKClick);
    connect(m_btWeiter, &QPushButton::clicked, this, &TFmArbeitsformular::BtWeiterClick);
    connect(m_btZurueck, &QPushButton::clicked, this, &TFmArbeitsformular::BtZurueckClick);
}

TFmArbeitsformular::~TFmArbeitsformular() = default;

bool TFmArbeitsformular::Schliessen(int nachricht)
{
    if (m_geschlossen)
        return true;
    m_formCloseMessage = nachricht;
    VorDemSchliessen();
    bool gespeichert = false;
    if (m_geaendert && SpeichertBeimSchliessen()) {
        bool speichern = nachricht == MSG_OK;
        if (!speichern) {
            // Escape oder Schließen der Frage verwirft nichts: das Formular bleibt mit seinen Änderungen offen.
            const int antwort = Meldung::Nachricht(QStringLiteral("Änderungen speichern?"), TMeldungsArt::Bestaetigung,
                                                   KnopfJa | KnopfNein | KnopfAbbrechen, KnopfJa);
            if (antwort != KnopfJa && antwort != KnopfNein) {
                m_formCloseMessage = MSG_KEINE;
                return false;
            }
            speichern = antwort == KnopfJa;
        }
        if (speichern) {
            if (const QString fehler = EingabenPruefen(); !fehler.isEmpty()) {
                Meldung::Fehler(fehler);
                m_formCloseMessage = MSG_KEINE;
                return false;
            }
            try {
                Speichern();
                gespeichert = true;
            } catch (const TBetriebsjahrGeaendert &e) {
                // Ein anderer Arbeitsplatz hat das Betriebsjahr gespeichert: nichts von hier wurde geschrieben.
                // Neu laden verwirft die Änderungen des Formulars; sonst bleibt es mit ihnen offen.
                if (m_kontext.NeuLaden &&
                    Meldung::Frage(e.Meldung() + QStringLiteral("\r\n\r\nBetriebsjahr jetzt neu laden? Die Änderungen "
                                                                "in diesem Formular gehen dabei verloren."),
                                   false)) {
                    m_geschlossen = true;
                    m_formCloseMessage = MSG_KEINE;
                    hide();
                    deleteLater();
                    m_kontext.NeuLaden();
                    return true;
                }
                m_formCloseMessage = MSG_KEINE;
                return false;
            } catch (const std::exception &e) {
                // Nichts geht verloren: das Formular bleibt mit seinen Arbeitskopien offen.
                Meldung::Fehler(QString::fromUtf8(e.what()));
                m_formCloseMessage = MSG_KEINE;
                return false;
            }
        }
    }
    m_formCloseMessage = TFormCloseMessages::CheckFormCloseMessage(nachricht, gespeichert);
    m_geschlossen = true;
    hide();
    if (m_formCloseMessage != MSG_KEINE)
        emit Nachricht(m_formCloseMessage);
    deleteLater();
    return true;
}

void TFmArbeitsformular::DpiGeaendert(double, double)
{
    if (layout())
        layout()->invalidate();
    updateGeometry();
}

void TFmArbeitsformular::SetBearbeitung(TBearbeitung bearbeitung)
{
    m_bearbeitung = std::move(bearbeitung);
    m_kopie = Betrieb() ? Betrieb()->CreateCopy() : nullptr;
}

void TFmArbeitsformular::neuRechnen(TBetrieb &betrieb)
{
    if (m_kontext.Neuberechnung)
        m_kontext.Neuberechnung(betrieb);
    else
        TBedarfswerte::RechneBedarfswerteNeu(betrieb);
}

void TFmArbeitsformular::Neuberechnen()
{
    if (m_kopie)
        neuRechnen(*m_kopie);
}

bool TFmArbeitsformular::ZeilenLoeschen(const QString &frage, const std::function<bool()> &loeschen)
{
    TGitterLage &lage = TGitterLage::Instanz();
    if (lage.LoeschenFragen()) {
        bool abschalten = false;
        const bool ja = Meldung::FrageAbschaltbar(frage, QStringLiteral("Vor dem Löschen nicht mehr fragen"), abschalten, false);
        if (ja && abschalten)
            lage.SetLoeschenFragen(false);
        if (!ja)
            return false;
    }
    std::unique_ptr<TBetrieb> vorher = m_kopie ? m_kopie->CreateCopy() : nullptr;
    m_loescht = true;
    const bool geloescht = Aendern(loeschen);
    m_loescht = false;
    if (geloescht)
        m_vorLoeschen = std::move(vorher);
    return geloescht;
}

bool TFmArbeitsformular::Rueckgaengig()
{
    if (!m_vorLoeschen || !m_kopie)
        return false;
    // Der gemerkte Stand enthält alle Listen samt den damals gerechneten Werten.
    // Die abgelösten Listen leben bis nach dem Neuaufbau: die Zeilen des Gitters zeigen bis dahin auf sie.
    const std::unique_ptr<TBetrieb> abgeloest = std::move(m_vorLoeschen);
    for (int l = int(TBetriebsjahrListe::Schlaege); l <= int(TBetriebsjahrListe::Bearbeitungsstand); ++l)
        m_kopie->ListeTauschen(*abgeloest, TBetriebsjahrListe(l));
    SetGeaendert();
    ListenErsetzt();
    Neuaufbau();
    return true;
}

bool TFmArbeitsformular::Aendern(const std::function<bool()> &bearbeitung)
{
    if (!bearbeitung())
        return false;
    // Nach einer anderen Änderung gäbe der Stand vor dem Löschen auch sie auf: Rückgängig entfällt.
    if (!m_loescht)
        m_vorLoeschen.reset();
    if (m_kopie) {
        NachAenderung(*m_kopie);
        if (m_bearbeitung.NeuRechnen) {
            try {
                neuRechnen(*m_kopie);
            } catch (const std::exception &e) {
                // Die Änderung bleibt; gerechnet wird spätestens beim Speichern wieder.
                Meldung::Fehler(QString::fromUtf8(e.what()));
            }
        }
    }
    SetGeaendert();
    Neuaufbau();
    return true;
}

void TFmArbeitsformular::ArbeitskopieNeuRechnen()
{
    if (!m_kopie)
        return;
    try {
        neuRechnen(*m_kopie);
    } catch (const std::exception &e) {
        Meldung::Fehler(QString::fromUtf8(e.what()));
    }
}

void TFmArbeitsformular::Speichern()
{
    ArbeitskopieSpeichern();
    // Gespeichert ist der Stand der Arbeitskopie: ein späteres Schließen hat nichts mehr zu fragen, und
    // Gelöschtes ist endgültig.
    m_geaendert = false;
    m_vorLoeschen.reset();
}

bool TFmArbeitsformular::FuerDenDruckSpeichern()
{
    VorDemSchliessen();
    if (!m_geaendert)
        return true;
    if (!Meldung::Frage(QStringLiteral("Zum Drucken müssen gemachte Änderungen gespeichert werden.\r\nÄnderungen speichern?")))
        return false;
    if (const QString fehler = EingabenPruefen(); !fehler.isEmpty()) {
        Meldung::Fehler(fehler);
        return false;
    }
    if (!Meldung::Versuche([this] { Speichern(); }))
        return false;
    // Gespeichert ist der Stand der Arbeitskopie: beim Schließen bleibt nichts zu fragen.
    m_geaendert = false;
    Neuaufbau();
    return true;
}

void TFmArbeitsformular::ArbeitskopieSpeichern()
{
    if (!m_kopie || !Betrieb())
        return;
    TBetrieb &kopie = *m_kopie;
    // Eine Transaktion von den Eingaben des Formulars bis zur letzten Liste: was das Formular vor dem
    // Schreiben abgleicht oder speichert, wird mit allem anderen festgeschrieben oder zurückgenommen.
    std::optional<TTransaktion> transaktion;
    if (DM())
        transaktion.emplace(DM()->Verbindung());
    InArbeitskopieUebernehmen();
    if (m_bearbeitung.NeuRechnen)
        neuRechnen(kopie);

    // Gespeichert werden die bearbeiteten Listen und, nach einer Neuberechnung, die Kulturen mit ihren Ergebnissen.
    std::vector<TBetriebsjahrListe> speichern = m_bearbeitung.Listen;
    const auto enthalten = [&speichern](TBetriebsjahrListe l) {
        return std::find(speichern.begin(), speichern.end(), l) != speichern.end();
    };
    if (m_bearbeitung.NeuRechnen && !enthalten(TBetriebsjahrListe::Fruechte))
        speichern.push_back(TBetriebsjahrListe::Fruechte);
    if (DM()) {
        if (m_bearbeitung.Stammdaten)
            kopie.BetriebStammdatenSpeichern(*DM());
        for (TBetriebsjahrListe l : speichern)
            kopie.ListeSpeichern(*DM(), l);
        transaktion->Commit();
    }

    // Festgeschrieben: erst jetzt übernimmt das offene Betriebsjahr die Arbeitskopie. Die Neuberechnung
    // schreibt auch in Schläge, verfügbare Dünger und Zuteilungen (Verbrauch, Überträge): diese Werte
    // gehen mit.
    if (m_bearbeitung.NeuRechnen)
        for (TBetriebsjahrListe l : {TBetriebsjahrListe::Schlaege, TBetriebsjahrListe::OrgDungVerfuegbar,
                                 TBetriebsjahrListe::OrgDungZuteilung, TBetriebsjahrListe::MinDungZuteilung,
                                 TBetriebsjahrListe::DokuOrgDungZuteilung, TBetriebsjahrListe::DokuMinDungZuteilung})
            if (!enthalten(l))
                speichern.push_back(l);
    TBetrieb &betrieb = *Betrieb();
    if (m_bearbeitung.Stammdaten)
        static_cast<TBetriebsStammdaten &>(betrieb) = kopie;
    for (TBetriebsjahrListe l : speichern)
        betrieb.ListeTauschen(kopie, l);
    // Die Arbeitskopie arbeitet mit dem gespeicherten Stand weiter.
    for (TBetriebsjahrListe l : speichern)
        kopie.ListeKopieren(betrieb, l);
}
