#include "ui/forms/fmschlaege.h"

#include "calc/bedarfsrechnerhalter.h"
#include "calc/herbstduengungspruefung.h"
#include "config/pfade.h"
#include "core/zahltext.h"
#include "exchange/schlagexport.h"
#include "farm/betrieb.h"
#include "planning/nkulisse.h"
#include "ui/forms/fmschlag.h"
#include "ui/widgets/meldung.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// Zellentext der Statusspalte: kein Wertname, das Formular liefert ihn.
constexpr int StatusSpalte = 7;

std::vector<TRGridSpalte> spalten()
{
    using A = TAusrichtung;
    using F = TZellFormat;
    return {
        {.Ueberschrift = QStringLiteral("Nr."), .Breite = 25, .Ausrichtung = A::Rechts, .Formatierung = F::Zahl0,
         .HerkunftStr = QStringLiteral("SORT_ID"), .SpaltenBreitenText = QStringLiteral("Schlag Nr.  ")},
        {.Ueberschrift = QStringLiteral("Nr. Flächen-;antrag"), .Breite = 25, .Ausrichtung = A::Rechts,
         .HerkunftStr = QStringLiteral("SCHLAG_NR_ANTRAG"), .SpaltenBreitenText = QStringLiteral("Schlag Nr.  ")},
        {.Ueberschrift = QStringLiteral("Schlagname"), .Breite = 100, .HerkunftStr = QStringLiteral("SCHLAGNAME"),
         .SpaltenBreitenText = QStringLiteral("ein Schlagname adfdfsdf")},
        {.Ueberschrift = QStringLiteral("FLIK-Nummer"), .Breite = 100, .HerkunftStr = QStringLiteral("SCHLAG_NR"),
         .SpaltenBreitenText = QStringLiteral("SchlagNr. Antrag  vv")},
        {.Ueberschrift = QStringLiteral("Schlaggröße (ha)"), .Breite = 20, .Ausrichtung = A::Rechts,
         .Formatierung = F::Zahl2, .HerkunftStr = QStringLiteral("FLAECHE"), .SpaltenBreitenText = QStringLiteral("21.000,00")},
        {.Ueberschrift = QStringLiteral("N-Kulisse"), .Breite = 20, .Ausrichtung = A::Mitte, .Formatierung = F::CheckBox,
         .HerkunftStr = QStringLiteral("N_ROT"), .SpaltenBreitenText = QStringLiteral("21.000,00")},
        {.Ueberschrift = QStringLiteral("WSG"), .Breite = 20, .Ausrichtung = A::Mitte, .Formatierung = F::CheckBox,
         .HerkunftStr = QStringLiteral("WSG"), .SpaltenBreitenText = QStringLiteral("XXXXX")},
        {.Ueberschrift = QStringLiteral("Schlagstatus"), .Breite = 20, .Ausrichtung = A::Mitte,
         .SpaltenBreitenText = QStringLiteral("XXXXX")},
        {.Ueberschrift = QStringLiteral("NutzungsCode"), .Breite = 20, .Ausrichtung = A::Mitte, .Formatierung = F::Zahl0,
         .HerkunftStr = QStringLiteral("NUTZUNGS_CODE"), .SpaltenBreitenText = QStringLiteral("XXXXX")},
        {.Ueberschrift = QStringLiteral("Betriebsteil"), .Breite = 25, .Ausrichtung = A::Rechts, .Formatierung = F::Zahl0,
         .HerkunftStr = QStringLiteral("BETRIEBSTEIL"), .SpaltenBreitenText = QStringLiteral("Betriebsteil  v")},
        {.Ueberschrift = QStringLiteral("Bemerkung"), .Breite = 35, .Ausrichtung = A::Rechts,
         .HerkunftStr = QStringLiteral("BEMERKUNG"), .SpaltenBreitenText = QStringLiteral("Betriebsteil  v")},
    };
}

// Die Listen, die das Schlagformular mit den Schlägen bearbeitet und beim Speichern abgleicht.
std::vector<TBetriebsjahrListe> schlagListen()
{
    using L = TBetriebsjahrListe;
    return {L::Schlaege,         L::BodenProben,          L::Fruechte,         L::VorFruechte,
            L::VorjahresDuenger, L::OrgDungVerfuegbar,    L::OrgDungZuteilung, L::MinDungZuteilung,
            L::DokuOrgDungZuteilung, L::DokuMinDungZuteilung, L::WeideTiere,   L::DokuPflanzenschutz,
            L::SchlagGrenzen};
}

// Kopiert die Datensätze eines Schlags in derselben Liste auf die neue Schlagnummer.
template <typename Liste>
void datenKopieren(Liste &liste, int von, int nach)
{
    const int anzahl = liste.Count();
    for (int i = 0; i < anzahl; ++i)
        if (liste[i]->Schlag_ID() == von) {
            auto *neu = liste.Anfuegen();
            neu->CopyFrom(*liste[i]);
            neu->SetSchlag_ID(nach);
        }
}

} // namespace

TFmSchlaege::TFmSchlaege(QWidget *owner, const TFormularKontext &kontext)
    : TFmListenFormular(owner, kontext)
    , m_aktive(new QCheckBox(QStringLiteral("Aktive"), this))
    , m_inaktive(new QCheckBox(QStringLiteral("Inaktive"), this))
    , m_ohneAufzeichnung(new QCheckBox(QStringLiteral("ohne Aufzeichnungspflicht"), this))
    , m_filterAktiv(new QLabel(QStringLiteral("Filter Aktiv!"), this))
{
    setWindowTitle(QStringLiteral("Schläge bearbeiten:"));
    SetBearbeitung({.Listen = schlagListen(), .NeuRechnen = true});
    SetSpalten(spalten());
    // Fest im Blick beim waagrechten Rollen: Nummern und Name des Schlags.
    SetSchluesselSpalten({0, 1, 2});
    SetTastaturHilfe({QStringLiteral("Tastenkombinationen:"), QStringLiteral("ALT  F => Filterformular aufrufen"),
                      QStringLiteral("+      => Schlag hinzufügen"), QStringLiteral("-      => Schlag löschen"),
                      QStringLiteral("Enter  => Schlag bearbeiten"), QStringLiteral("F1     => Hilfe")});
    auto *status = new QHBoxLayout;
    for (QCheckBox *c : {m_aktive, m_inaktive, m_ohneAufzeichnung}) {
        c->setChecked(true);
        status->addWidget(c);
        connect(c, &QCheckBox::toggled, this, [this] {
            if (Gefiltert())
                FilterAnwenden(true);
            GridNeuAufbauen();
        });
    }
    status->addWidget(m_filterAktiv);
    status->addStretch(1);
    Inhalt()->insertLayout(1, status);
    m_filterAktiv->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    BearbeitungsKnopf(QStringLiteral("Schlag &hinzufügen"), [this] { SchlagHinzufuegen(); });
    BearbeitungsKnopf(QStringLiteral("Schlag &kopieren"), [this] { SchlagKopieren(); });
    BearbeitungsKnopf(QStringLiteral("Schlag &bearbeiten"), [this] { GewaehlteBearbeiten(); });
    BearbeitungsKnopf(QStringLiteral("Schlag &löschen"), [this] { SchlaegeLoeschen(); });
    BearbeitungsKnopf(QStringLiteral("Angezeigte Schläge als csv speichern"), [this] { Exportieren(); });
    BearbeitungsKnopf(QStringLiteral("Schlag &teilen"), [] {})->hide();
    Modell()->SetZellFunktion([](const TGridZeile &z, int spalte, int rolle) -> QVariant {
        if (spalte == StatusSpalte && rolle == Qt::DisplayRole && z.Haupt())
            return static_cast<const TSchlag *>(z.Haupt())->GetStatusAsString();
        return {};
    });
    if (!Arbeitskopie())
        return;
    FilterBeimOeffnen();
    GridNeuAufbauen();
}

std::vector<TSchlag *> TFmSchlaege::SichtbareSchlaege() const
{
    std::vector<TSchlag *> r;
    if (!Arbeitskopie())
        return r;
    for (TSchlag *s : Arbeitskopie()->Schlaege) {
        const bool statusGewaehlt = (s->Aktiv() && m_aktive->isChecked()) || (s->Inaktiv() && m_inaktive->isChecked())
                                    || (s->KeineAufzeichnung() && m_ohneAufzeichnung->isChecked());
        if (statusGewaehlt && SchlagSichtbar(s))
            r.push_back(s);
    }
    return r;
}

std::vector<TGridZeile> TFmSchlaege::ZeilenErstellen()
{
    std::vector<TGridZeile> zeilen;
    if (!Arbeitskopie())
        return zeilen;
    // Sortieren und nummerieren bei jedem Aufbau.
    Arbeitskopie()->Schlaege.SetzeSortID();
    m_filterAktiv->setVisible(Gefiltert());
    for (TSchlag *s : SichtbareSchlaege())
        zeilen.push_back({.Quellen = {{0, s}}, .Kennung = QString::number(s->ID())});
    return zeilen;
}

QString TFmSchlaege::InfoZeilenText(const std::vector<TSchlag *> &schlaege, bool gefiltert)
{
    double gesamt = 0, aktiv = 0, inaktiv = 0, ohne = 0;
    for (const TSchlag *s : schlaege) {
        gesamt += s->Flaeche();
        (s->Aktiv() ? aktiv : s->Inaktiv() ? inaktiv : ohne) += s->Flaeche();
    }
    QString t = TSchlagListe::AnzahlText(int(schlaege.size()), gesamt);
    if (inaktiv + ohne > 0) {
        t += Zahltext::format(u" davon %.2n Aktiv", QVariantList{aktiv});
        if (inaktiv > 0)
            t += Zahltext::format(u", %.2n Inaktiv", QVariantList{inaktiv});
        if (ohne > 0)
            t += Zahltext::format(u", %.2n ohne Aufzeichnung", QVariantList{ohne});
    }
    if (gefiltert)
        t += QStringLiteral(" Filter aktiv!");
    return t;
}

QString TFmSchlaege::InfoText() const
{
    return InfoZeilenText(SichtbareSchlaege(), Gefiltert());
}

std::vector<TSchlag *> TFmSchlaege::gewaehlteSchlaege() const
{
    std::vector<TSchlag *> r;
    for (int i : Gitter()->AusgewaehlteZeilen())
        if (const TGridZeile *z = Modell()->Zeile(i); z && z->Haupt())
            r.push_back(static_cast<TSchlag *>(z->Haupt()));
    return r;
}

bool TFmSchlaege::dialog(const std::vector<TSchlag *> &schlaege)
{
    TFmSchlag d(this, *Arbeitskopie());
    d.Zeigen(schlaege);
    return d.Ausfuehren();
}

void TFmSchlaege::Bearbeiten(const std::vector<const TGridZeile *> &zeilen)
{
    std::vector<TSchlag *> schlaege;
    for (const TGridZeile *z : zeilen)
        if (z->Haupt())
            schlaege.push_back(static_cast<TSchlag *>(z->Haupt()));
    if (!schlaege.empty())
        Aendern([&] { return dialog(schlaege); });
}

void TFmSchlaege::SchlagHinzufuegen()
{
    if (!Arbeitskopie())
        return;
    TBetrieb &kopie = *Arbeitskopie();
    TSchlag *neu = kopie.Schlaege.NeuerSchlag();
    const bool ok = Aendern([&] {
        if (!dialog({neu}))
            return false;
        kopie.SetDefaultWertFelderInWertListe(*neu, true);
        return true;
    });
    if (!ok) {
        // Abbruch: der neue Schlag verschwindet wieder.
        kopie.Schlaege.Remove(neu);
        return;
    }
    GridNeuAufbauen(QString::number(neu->ID()));
}

void TFmSchlaege::SchlagKopieren()
{
    if (!Arbeitskopie())
        return;
    const QModelIndex aktuell = Gitter()->currentIndex();
    const TGridZeile *z = Modell()->Zeile(aktuell.row());
    if (!z || !z->Haupt())
        return;
    TBetrieb &kopie = *Arbeitskopie();
    const auto *quelle = static_cast<const TSchlag *>(z->Haupt());
    TSchlag werte;
    werte.CopyFrom(*quelle);
    int neueID = -1;
    Aendern([&] {
        if (!dialog({&werte}))
            return false;
        // Schlag und seine Daten kommen in die Arbeitskopie: Verwerfen lässt nichts zurück.
        TSchlag *neu = kopie.Schlaege.NeuerSchlag();
        neueID = neu->ID();
        neu->CopyFrom(werte);
        neu->SetID(neueID);
        neu->SetValueInt(QStringLiteral("URSPRUNGS_ID"), neueID);
        kopie.SetDefaultWertFelderInWertListe(*neu, true);
        const int von = quelle->ID();
        datenKopieren(kopie.BodenProben, von, neueID);
        datenKopieren(kopie.Fruechte, von, neueID);
        datenKopieren(kopie.VorFruechte, von, neueID);
        datenKopieren(kopie.VorjahresDuengerListe, von, neueID);
        datenKopieren(kopie.SchlagGrenzen, von, neueID);
        return true;
    });
    if (neueID >= 0)
        GridNeuAufbauen(QString::number(neueID));
}

QString TFmSchlaege::LoeschFrage(const TBetrieb &betrieb, const std::vector<const TSchlag *> &schlaege)
{
    QString t = schlaege.size() == 1 ? QStringLiteral("Soll der Schlag \r\n") : QStringLiteral("Sollen folgende Schläge \r\n");
    for (const TSchlag *s : schlaege) {
        t += Zahltext::format(u"%s%s (%.2n ha)", QVariantList{QStringLiteral("\r\n"), s->Name(), s->Flaeche()});
        if (betrieb.DokuVorhanden(*s))
            t += QStringLiteral("\r\n  ==>Achtung : \r\nEs sind Düngemaßnahmen, Weidetiere und/oder Pflanzenschutzmaßnahmen "
                                "\r\ndokumentiert worden, \r\ndiese würden ebenfalls gelöscht werden!");
    }
    return t + QStringLiteral("\r\n\r\n wirklich gelöscht werden?");
}

void TFmSchlaege::SchlaegeLoeschen()
{
    const std::vector<TSchlag *> weg = gewaehlteSchlaege();
    if (weg.empty() || !Arbeitskopie())
        return;
    ZeilenLoeschen(LoeschFrage(*Arbeitskopie(), {weg.begin(), weg.end()}), [&] {
        for (TSchlag *s : weg)
            Arbeitskopie()->Schlagloeschen(*s);
        if (Gefiltert())
            FilterAnwenden(true);
        return true;
    });
}

void TFmSchlaege::AlleZeigen()
{
    for (QCheckBox *c : {m_aktive, m_inaktive, m_ohneAufzeichnung}) {
        const QSignalBlocker sperre(c);
        c->setChecked(true);
    }
    TFmListenFormular::AlleZeigen();
}

void TFmSchlaege::InArbeitskopieUebernehmen()
{
    TBetrieb &kopie = *Arbeitskopie();
    // Abgleich der abhängigen Daten mit den Schlägen (fehlende anlegen, verwaiste entfernen), nur in der Kopie.
    if (DM())
        kopie.GleicheSchlaegeUndDatenAb(*DM(), false);
    // Herbstdüngung prüfen (nimmt unzulässige Kennzeichen zurück) und inaktive Schläge mit Doku oder Kulturen.
    m_herbstInfo.clear();
    try {
        m_herbstInfo = Herbstduengungspruefung::HerbstduengungenUeberpruefen(
            GetBedarfsRechner(QString::number(kopie.GetDuengeJahr())), kopie.Fruechte, kopie.Schlaege,
            kopie.BodenProben, kopie.DokuMinDungZuteilung, kopie.DokuOrgDungZuteilung);
    } catch (const std::exception &) {
        // Ohne Bedarfsrechner keine Prüfung der Herbstdüngung; die Neuberechnung meldet den Fehler.
    }
    for (const TSchlag *s : kopie.Schlaege)
        if (!s->Aktiv() && (kopie.DokuVorhanden(*s) || !kopie.SchlagDeaktivierbar(*s)))
            m_herbstInfo += QStringLiteral("\r\n") + s->MeldungsBezeichnung()
                            + QStringLiteral("\r\nDoku oder geplante Kulturen für inaktiven Schlag oder Schlag ohne "
                                             "Ausfzeichnung gefunden.");
}

void TFmSchlaege::Speichern()
{
    if (!Arbeitskopie() || !Betrieb())
        return;
    // Vergleich des alten Betriebsjahrs mit den neuen Schlägen; gemeldet wird nach dem Speichern.
    const QString nKulisse = TNKulisse::Check_Aenderung_N_Kulisse(*Betrieb(), Arbeitskopie()->Schlaege);
    // Abgleich, Herbstprüfung, Neuberechnung und alle Listen in einer Transaktion.
    TFmArbeitsformular::Speichern();
    if (!m_herbstInfo.isEmpty())
        Meldung::Text(QStringLiteral("Info Herbstdüngung:"),
                      QStringLiteral("Bitte die Informationen zur Herbstdüngung prüfen."), m_herbstInfo);
    if (!nKulisse.isEmpty())
        Meldung::Info(nKulisse);
    if (Gefiltert())
        FilterAnwenden(true);
}

bool TFmSchlaege::Exportieren()
{
    if (!Arbeitskopie())
        return false;
    const int art = Meldung::Dienst().Auswahl(
        QStringLiteral("Schlagexport"),
        QStringLiteral("Soll der Standardexport oder der erweiterte Export erstellt werden?\r\n\r\n(Erweitert enthält "
                       "Kulturen und deren org. und min. Planung und Dokumentation)"),
        {QStringLiteral("Standard"), QStringLiteral("Erweitert")});
    if (art < 0)
        return false;
    // Identifier der Schläge setzen und wie beim Schließen speichern.
    Aendern([this] {
        Arbeitskopie()->Schlaege.GenSchlagIdentifier();
        return true;
    });
    try {
        Speichern();
    } catch (const std::exception &e) {
        Meldung::Fehler(QString::fromUtf8(e.what()));
        return false;
    }
    const QStringList doppelt = Schlagexport::NichtEindeutig(Arbeitskopie()->Schlaege);
    if (!doppelt.isEmpty())
        Meldung::Text(QStringLiteral("Schlagexport"),
                      QStringLiteral("Folgende Schläge wären beim Einlesen nicht eindeutig zuordbar:"),
                      doppelt.join(QStringLiteral("\r\n")));
    const QString vorschlag =
        QDir(TVelmoraPfade::GetLastExportDir()).filePath(Schlagexport::DateiVorschlag(*Arbeitskopie()));
    const QString pfad = Meldung::Dienst().SpeicherDatei(QStringLiteral("Schläge speichern"), vorschlag,
                                                         QStringLiteral("csv-Dateien (*.csv)"));
    if (pfad.isEmpty())
        return false;
    TVelmoraPfade::SetLastExportDir(QFileInfo(pfad).absolutePath());
    const std::vector<TSchlag *> sichtbar = SichtbareSchlaege();
    try {
        Schlagexport::Schreiben(pfad,
                                Schlagexport::Zeilen(*Arbeitskopie(), {sichtbar.begin(), sichtbar.end()}, art == 1));
    } catch (const std::exception &e) {
        Meldung::Fehler(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}
