#include "ui/forms/fmdokupflanzenschutz.h"

#include "config/pfade.h"
#include "core/datumfuncs.h"
#include "core/zahltext.h"
#include "farm/betrieb.h"
#include "farm/pflanzenschutzauswahl.h"
#include "farm/pflanzenschutzpruefung.h"
#include "reference/nachschlagedatei.h"
#include "reference/psmlistenherkunft.h"
#include "reference/psmnachschlageliste.h"
#include "ui/widgets/auswahldatenzeile.h"
#include "ui/forms/fmdokupflanzenschutzedit.h"
#include "ui/widgets/meldung.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

const QString TFmDokuPflanzenschutz::UhrzeitMarke = QStringLiteral("Uhrzeit fehlerhaft!");
const QString TFmDokuPflanzenschutz::UhrzeitWarnung =
    QStringLiteral("Einige Uhrzeiten sind ungültig, diese sind in der Kommentarspalte ersichtlich. Bitte korrigieren und den "
                   "Kommentar anpassen.");
const QString TFmDokuPflanzenschutz::BeispielHinweis =
    QStringLiteral("(Beispielliste, kein amtliches Verzeichnis – Extras/Pflanzenschutzmittelverzeichnis einlesen)");
const QString TFmDokuPflanzenschutz::VerzeichnisFrage = QStringLiteral("\r\n\r\nMaßnahme trotzdem übernehmen?");
const QString TFmDokuPflanzenschutz::OhneKulturMeldung =
    QStringLiteral("Bitte eine oder mehrere Kulturen auswählen, bevor Sie Pflanzenschutzmassnahmen hinzufügen.");

namespace {

// Spalten, deren Text das Formular liefert.
constexpr int HerkunftSpalte = 0;
constexpr int AussaatSpalte = 7;
constexpr int AnwendungSpalte = 10;

// Die Auswahlzeile einer Mittelliste; die Daten teilen sich Kopien der Zeile.
class TPSM_AuswahlZeile : public TCustomObjZeile
{
public:
    explicit TPSM_AuswahlZeile(std::shared_ptr<const TPSM_AuswahlDaten> daten) : m_daten(std::move(daten))
    {
        Waehlbar = true;
    }
    QString getZelleText(int spalte) const override { return m_daten->getZelleText(spalte); }
    bool FilternErfolgreich(const QString &suchstring) const override
    {
        return suchstring.trimmed().isEmpty() || m_daten->FilternErfolgreich(suchstring.trimmed());
    }
    std::unique_ptr<TCustomObjZeile> Klonen() const override { return std::make_unique<TPSM_AuswahlZeile>(*this); }
    const TPSM_AuswahlDaten &Daten() const { return *m_daten; }

private:
    std::shared_ptr<const TPSM_AuswahlDaten> m_daten;
};

std::vector<TRGridSpalte> spalten()
{
    using A = TAusrichtung;
    using F = TZellFormat;
    using Q = TQuelle;
    const auto text = [](const char16_t *kopf, int breite, const char16_t *wert, Q q) {
        return TRGridSpalte{.Ueberschrift = QString::fromUtf16(kopf), .Breite = breite,
                            .HerkunftStr = wert ? QString::fromUtf16(wert) : QString(), .HerkunftInt = q};
    };
    const auto zahl = [](const char16_t *kopf, F f, const char16_t *wert, Q q) {
        return TRGridSpalte{.Ueberschrift = QString::fromUtf16(kopf), .Breite = 40, .Ausrichtung = A::Rechts,
                            .Formatierung = f, .HerkunftStr = QString::fromUtf16(wert), .HerkunftInt = q};
    };
    return {
        text(u"Kultur", 100, u"FRUCHTNAME", Q::Kultur),
        text(u"Sorte", 60, u"SORTE", Q::Kultur),
        text(u"Datum;Aussaat", 60, nullptr, Q::Kultur),
        zahl(u"Saat-;stärke", F::Zahl0, u"AUSSAATSTAERKE", Q::Kultur),
        text(u"Anwender", 80, u"ANWENDER", Q::Eigen),
        text(u"Datum der;Anwendung", 60, nullptr, Q::Eigen),
        zahl(u"Behandelte;Fläche (ha)", F::Zahl2, u"FLAECHE", Q::Eigen),
        text(u"Pflanzenschutzmittel;(Produktname)", 120, u"PRODUKT", Q::Eigen),
        zahl(u"Aufwandmenge;", F::Zahl2, u"MENGE", Q::Eigen),
        text(u"Einheit;", 40, u"EINHEIT", Q::Eigen),
        zahl(u"Abdrift;(%)", F::Zahl0, u"ABDRIFT", Q::Eigen),
        zahl(u"Wassermenge;(l/ha)", F::Zahl0, u"WASSER_MENGE", Q::Eigen),
        zahl(u"EC;", F::Zahl0, u"EC", Q::Eigen),
        text(u"Kommentar", 100, u"BEMERKUNG", Q::Eigen),
    };
}

// Fragen des Verzeichnisses (Zulassungsende, Aufwand je Kultur) zu Maßnahmen an ihren Kulturen. Lassen sich die
// Mittellisten nicht lesen, wird nicht geprüft: die Auswahl hat das dann schon gemeldet.
QStringList verzeichnisFragen(const std::vector<std::pair<const TPflanzenSchutzGabe *, const TFrucht *>> &paare)
{
    QStringList fragen;
    try {
        const auto zugelassen = TPSM_Nachschlageliste_Zugelassene::MyCreate(TNachschlageDatei::PSM_Zugelassen(),
                                                                            TNachschlageDatei::PflanzenschutzFilter());
        const auto abgelaufen = TPSM_Nachschlageliste_Abgelaufene::MyCreate(TNachschlageDatei::PSM_Abgelaufen());
        for (const auto &[massnahme, kultur] : paare)
            if (massnahme && kultur)
                for (const QString &f : PflanzenschutzPruefung::GegenVerzeichnis(*massnahme, *kultur, *zugelassen, *abgelaufen))
                    if (!fragen.contains(f))
                        fragen << f;
    } catch (const std::exception &) {
        return {};
    }
    return fragen;
}

QString datum(int jjjjmmtt)
{
    return jjjjmmtt > 0 ? TDatumFuncs::IntDatum2DatumString(jjjjmmtt) : QString();
}

} // namespace

TFmDokuPflanzenschutz::TFmDokuPflanzenschutz(QWidget *owner, const TFormularKontext &kontext)
    : TFmDokuBaum(owner, kontext)
{
    setWindowTitle(QStringLiteral("Pflanzenschutzdokumentation:"));
    SetBearbeitung({.Listen = {TBetriebsjahrListe::DokuPflanzenschutz}});
    // Die fünf Baumspalten vorn, dann Kultur und Maßnahme.
    SetSpalten(Baumspalten(spalten()));
    // Fest im Blick beim waagrechten Rollen: Schlag und Kultur.
    SetSchluesselSpalten({0, 2, 4, 5});
    SetTastaturHilfe({QStringLiteral("Tastenkombinationen:"), QStringLiteral("ALT  F => Filterformular aufrufen"),
                      QStringLiteral("+      => PSM  hinzufügen"), QStringLiteral("-      => PSM löschen"),
                      QStringLiteral("Enter  => PSM bearbeiten")});
    // "+" und "-" des Ziffernblocks fügen hinzu und löschen, wie die Tastaturhilfe sagt.
    Gitter()->SetPlusMinusBearbeitet(true);
    BearbeitungsKnopf(QStringLiteral("&PSM"), [this] { PSM_Hinzufuegen(TMittelliste::Zugelassen); });
    BearbeitungsKnopf(QStringLiteral("PSM in &Aufbrauchfrist"), [this] { PSM_Hinzufuegen(TMittelliste::Abgelaufen); });
    BearbeitungsKnopf(QStringLiteral("PSM genehmigter P&I"), [this] { PSM_Hinzufuegen(TMittelliste::ParallelImport); });
    BearbeitungsKnopf(QStringLiteral("&Zusatzstoff"), [this] { PSM_Hinzufuegen(TMittelliste::Zusatzstoff); });
    BearbeitungsKnopf(QStringLiteral("PSM &Notfallzulassung"), [this] { PSM_Hinzufuegen(TMittelliste::Notfallzulassung); });
    BearbeitungsKnopf(QStringLiteral("PSM &bearbeiten"), [this] { GewaehlteBearbeiten(); });
    BearbeitungsKnopf(QStringLiteral("PSM &löschen"), [this] { PSM_Loeschen(); });
    BearbeitungsKnopf(QStringLiteral("Schlag drucken"), [] {})->hide();
    // Feste Adresse: nichts aus Daten bestimmt, was die Arbeitsumgebung öffnet.
    auto *link = new QLabel(QStringLiteral("<a href=\"https://www.bvl.bund.de/DE/Arbeitsbereiche/04_Pflanzenschutzmittel/"
                                           "pflanzenschutzmittel_node.html\">Informationen zu Pflanzenschutzmitteln</a>"),
                            this);
    connect(link, &QLabel::linkActivated, this, [](const QString &url) { QDesktopServices::openUrl(QUrl(url)); });
    Inhalt()->addWidget(link);
    // Woher die Mittellisten stammen: Beispiele oder das eingelesene Verzeichnis mit Stand.
    m_listenHerkunft = new QLabel(
        QStringLiteral("Mittellisten: ")
            + TPsmListenHerkunft::Beschreibung(TPsmListenHerkunft::Lies(TVelmoraPfade::GetKonfigDir())),
        this);
    m_listenHerkunft->setWordWrap(true);
    Inhalt()->addWidget(m_listenHerkunft);

    Modell()->SetZellFunktion([](const TGridZeile &z, int spalte, int rolle) -> QVariant {
        if (rolle != Qt::DisplayRole)
            return {};
        const TWertListe *eigen = z.Quellen.count(int(TQuelle::Eigen)) ? z.Quellen.at(int(TQuelle::Eigen)) : nullptr;
        const TWertListe *kultur = z.Quellen.count(int(TQuelle::Kultur)) ? z.Quellen.at(int(TQuelle::Kultur)) : nullptr;
        if (spalte == HerkunftSpalte && eigen)
            return Herkunft(static_cast<const TPflanzenSchutzGabe &>(*eigen));
        if (spalte == AussaatSpalte)
            return kultur ? datum(kultur->GetValueInt(QStringLiteral("AUSSAATDATUM"))) : QString();
        if (spalte == AnwendungSpalte)
            return eigen ? datum(eigen->GetValueInt(QStringLiteral("DATUM_AUSBRINGUNG"))) : QString();
        return {};
    });
    if (!Arbeitskopie())
        return;
    schlagFlaechenSetzen();
    // Gespeicherte ungültige Uhrzeiten werden in der Kommentarspalte gekennzeichnet (nur in der Arbeitskopie).
    if (!Arbeitskopie()->DokuPflanzenschutz.CheckUhrzeiten(UhrzeitMarke))
        Meldung::Warnung(UhrzeitWarnung);
    FilterBeimOeffnen();
    GridNeuAufbauen();
}

QString TFmDokuPflanzenschutz::Herkunft(const TPflanzenSchutzGabe &p)
{
    if (p.HerbstMassnahme())
        return QStringLiteral("Herbstanwendung");
    if (p.PSM_LfdNr() > 0)
        return QStringLiteral("Herbstanwendung Vorjahr");
    if (p.PSM_LfdNr() < 0)
        return QStringLiteral("Anwendung Vorjahr");
    return {};
}

void TFmDokuPflanzenschutz::schlagFlaechenSetzen()
{
    TBetrieb &kopie = *Arbeitskopie();
    for (TPflanzenSchutzGabe *p : kopie.DokuPflanzenschutz) {
        const TSchlag *s = kopie.Schlaege.FindeSchlag(p->Schlag_ID());
        p->SetSchlagFlaeche(s ? s->Flaeche() : 0.0);
    }
}

std::vector<TWertListe *> TFmDokuPflanzenschutz::Eintraege(int schlagID, int fruchtID) const
{
    std::vector<TWertListe *> r;
    const TPflanzenSchutzAnsicht liste = Arbeitskopie()->DokuPflanzenschutz.GetPSMListe(schlagID, fruchtID);
    for (int i = 0; i < liste.Count(); ++i)
        r.push_back(liste[i]);
    return r;
}

int TFmDokuPflanzenschutz::EintragNummer(const TWertListe &eintrag) const
{
    return static_cast<const TPflanzenSchutzGabe &>(eintrag).PSM_ID();
}

void TFmDokuPflanzenschutz::PSM_Hinzufuegen(TMittelliste art)
{
    if (!Arbeitskopie())
        return;
    const std::vector<const TFrucht *> kulturen = GewaehlteKulturen();
    if (kulturen.empty()) {
        Meldung::Info(OhneKulturMeldung);
        return;
    }
    TBetrieb &kopie = *Arbeitskopie();
    const double flaeche = GewaehlteFlaeche();
    TPflanzenSchutzGabe vorlage;
    vorlage.SetValue(QStringLiteral("ANWENDER"), kopie.STD_PSM_Anwender.left(75), u'S');
    if (art == TMittelliste::Notfallzulassung) {
        vorlage.SetIndividuell();
    } else {
        std::unique_ptr<TCustomPSMNachSchlageListe> mittel;
        std::vector<std::unique_ptr<TPSM_AuswahlDaten>> daten;
        QString name;
        const bool gelesen = Meldung::Versuche([&] {
            switch (art) {
            case TMittelliste::Zugelassen:
                mittel = TPSM_Nachschlageliste_Zugelassene::MyCreate(TNachschlageDatei::PSM_Zugelassen(),
                                                                     TNachschlageDatei::PflanzenschutzFilter());
                daten = TPSM_AuswahlDaten::AlleZeilen<TPSM_DatenZugelassen>(*mittel);
                name = QStringLiteral("zugelassen");
                break;
            case TMittelliste::Abgelaufen:
                mittel = TPSM_Nachschlageliste_Abgelaufene::MyCreate(TNachschlageDatei::PSM_Abgelaufen());
                daten = TPSM_AuswahlDaten::AlleZeilen<TPSM_DatenAbgelaufen>(*mittel);
                name = QStringLiteral("abgelaufen");
                break;
            case TMittelliste::ParallelImport:
                mittel = TPSM_Nachschlageliste_ParallelImport::MyCreate(TNachschlageDatei::PSM_ParallelImport());
                daten = TPSM_AuswahlDaten::AlleZeilen<TPSM_DatenParallelImport>(*mittel);
                name = QStringLiteral("Import");
                break;
            default:
                mittel = TPSM_Nachschlageliste_Zusatzstoffe::MyCreate(TNachschlageDatei::PSM_Zusatzstoff());
                daten = TPSM_AuswahlDaten::AlleZeilen<TPSM_DatenZusatzstoff>(*mittel);
                name = QStringLiteral("Zusatzstoff");
                break;
            }
        });
        if (!gelesen)
            return;
        std::vector<TRGridSpalte> sp{{.Breite = 20, .Ausrichtung = TAusrichtung::Mitte, .Formatierung = TZellFormat::CheckBox}};
        if (!daten.empty())
            for (const TPSM_AnzeigeSpalte &a : daten.front()->Anzeigespalten())
                sp.push_back({.Ueberschrift = a.Ueberschrift, .Breite = 80});
        TCustomListe liste;
        for (auto &d : daten)
            liste.Anfuegen(std::make_unique<TPSM_AuswahlZeile>(std::shared_ptr<const TPSM_AuswahlDaten>(std::move(d))));
        QString titel = Zahltext::format(u"PSM (%s) für %.2n ha hinzufügen:", QVariantList{name, flaeche});
        // Bis ein Verzeichnis eingelesen ist, sagt schon der Titel, dass die Listen Beispiele sind.
        if (!TPsmListenHerkunft::Lies(TVelmoraPfade::GetKonfigDir()))
            titel += u' ' + BeispielHinweis;
        const int i = Auswahlzeilen::EinenWaehlen(this, titel, liste, std::move(sp), 534);
        if (i < 0)
            return;
        static_cast<const TPSM_AuswahlZeile &>(*liste.Items(i)).Daten().DatenUebernehmen(vorlage);
    }
    // Bei genau einer Kultur steht ihre Schlagfläche vor.
    double vorFlaeche = 0;
    if (kulturen.size() == 1)
        if (const TSchlag *s = kopie.Schlaege.FindeSchlag(kulturen.front()->Schlag_ID()))
            vorFlaeche = s->Flaeche();
    vorlage.SetBearbeiteteFlaeche(vorFlaeche);
    int ersteNr = -1;
    Aendern([&] {
        TFmDokuPflanzenschutzEdit d(this, kopie.GetDuengeJahr());
        d.SetWJVon(kopie.WJVon);
        d.Zeigen({&vorlage}, Zahltext::format(u"%s Fläche: %.2n", QVariantList{vorlage.Bezeichnung(), flaeche}));
        if (!d.Ausfuehren())
            return false;
        std::vector<std::pair<const TPflanzenSchutzGabe *, const TFrucht *>> paare;
        for (const TFrucht *k : kulturen)
            paare.emplace_back(&vorlage, k);
        const QStringList fragen = verzeichnisFragen(paare);
        if (!fragen.isEmpty() && !Meldung::Frage(fragen.join(QStringLiteral("\r\n")) + VerzeichnisFrage, false))
            return false;
        for (TPflanzenSchutzGabe *neu : kopie.DokuPflanzenschutz.VorlageAnwenden(vorlage, kulturen, kopie.Schlaege, kopie)) {
            if (ersteNr < 0)
                ersteNr = neu->PSM_ID();
        }
        schlagFlaechenSetzen();
        return true;
    });
    if (ersteNr >= 0)
        GridNeuAufbauen(EintragKennung(ersteNr));
}

void TFmDokuPflanzenschutz::Bearbeiten(const std::vector<const TGridZeile *> &zeilen)
{
    std::vector<TPflanzenSchutzGabe *> massnahmen;
    TPflanzenSchutzAnsicht ansicht;
    for (const TGridZeile *z : zeilen)
        if (z->Quellen.count(int(TQuelle::Eigen))) {
            massnahmen.push_back(static_cast<TPflanzenSchutzGabe *>(z->Quellen.at(int(TQuelle::Eigen))));
            ansicht.Add(massnahmen.back());
        }
    if (massnahmen.empty())
        return;
    QString kontext;
    if (massnahmen.size() == 1) {
        kontext = Zahltext::format(u"%s Fläche: %.2n",
                                   QVariantList{massnahmen.front()->Bezeichnung(), massnahmen.front()->SchlagFlaeche()});
    } else {
        double flaeche = 0;
        if (TPflanzenSchutzGaben::AlleGleich(ansicht, flaeche))
            kontext = Zahltext::format(u"%s %s: %.2n ha ",
                                       QVariantList{massnahmen.front()->Bezeichnung(), QStringLiteral("Schlaggröße"), flaeche});
        else
            kontext = Zahltext::format(u"Verschiedene Pflanzenschutzmittel %s: %.2n ha",
                                       QVariantList{QStringLiteral("Schlaggröße"), flaeche});
    }
    Aendern([&] {
        TFmDokuPflanzenschutzEdit d(this, Arbeitskopie()->GetDuengeJahr());
        d.SetWJVon(Arbeitskopie()->WJVon);
        d.Zeigen(massnahmen, kontext);
        if (!d.Ausfuehren())
            return false;
        std::vector<std::pair<const TPflanzenSchutzGabe *, const TFrucht *>> paare;
        for (const TPflanzenSchutzGabe *m : massnahmen)
            paare.emplace_back(m, Arbeitskopie()->Fruechte.GetFrucht(m->Schlag_ID(), m->Frucht_ID()));
        const QStringList fragen = verzeichnisFragen(paare);
        if (!fragen.isEmpty())
            Meldung::Warnung(fragen.join(QStringLiteral("\r\n")));
        return true;
    });
}

void TFmDokuPflanzenschutz::PSM_Loeschen()
{
    std::vector<TWertListe *> weg = GewaehlteEintraege();
    if (weg.empty() || !Arbeitskopie())
        return;
    const QString frage = weg.size() > 1
                              ? QStringLiteral("Es wurden mehrere Pflanzenschutzmaßnahmen zum Löschen gewählt.\r\nMit Löschen "
                                               "fortsetzen?")
                              : QStringLiteral("Soll die gewählte Pflanzenschutzmaßnahme gelöscht werden?");
    ZeilenLoeschen(frage, [&] {
        // Die Nummern der gelöschten Maßnahmen bleiben vergeben.
        Arbeitskopie()->DokuPflanzenschutz.GetMax_Nr();
        for (TWertListe *p : weg)
            Arbeitskopie()->DokuPflanzenschutz.Remove(static_cast<TPflanzenSchutzGabe *>(p));
        return true;
    });
}

void TFmDokuPflanzenschutz::InArbeitskopieUebernehmen()
{
    // Übernommene Maßnahmen des Vorjahrs hängen an der ersten Kultur ihres Schlags.
    Arbeitskopie()->UebernahmePSM_In_Kultur();
}
