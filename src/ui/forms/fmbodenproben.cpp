#include "ui/forms/fmbodenproben.h"

#include "calc/bedarfsrechnerhalter.h"
#include "calc/herbstduengungspruefung.h"
#include "farm/betrieb.h"
#include "planning/nkulisse.h"
#include "ui/forms/fmbodenprobe.h"
#include "ui/widgets/meldung.h"

#include <exception>

namespace {

constexpr int SpalteBodenart = 5;
constexpr int SpalteHumusgruppe = 6;

std::vector<TRGridSpalte> spalten()
{
    using A = TAusrichtung;
    std::vector<TRGridSpalte> s = TFmSchlagDatenFormular::SchlagSpaltenFuer(QStringLiteral("Fläche"), 30);
    const auto neu = [&s](const char16_t *kopf, int breite, A ausrichtung, const char16_t *format, const char16_t *wert) {
        s.push_back(TRGridSpalte::Neu(kopf, breite, ausrichtung, format, wert));
    };
    neu(u"Probenahmejahr", 75, A::Rechts, u"%.0f", u"PROBEJAHR");
    neu(u"Bodenart", 100, A::Links, u"%s", u"BODENART");
    neu(u"Humusgruppe", 100, A::Links, u"%s", u"HUMUSSYMBOL");
    // Eine Nachkommastelle: 1,8 % und 2,4 % liegen in verschiedenen Humusgruppen.
    neu(u"Humusanteil %", 100, A::Rechts, u"%.1n", u"HUMUSANTEIL");
    neu(u"pH", 50, A::Rechts, u"%.1n", u"PHWERT");
    neu(u"P2O5", 50, A::Rechts, u"%.0n", u"P2O5");
    neu(u"K2O", 50, A::Rechts, u"%.0n", u"K2O");
    neu(u"MgO", 50, A::Rechts, u"%.0n", u"MGO");
    neu(u"P2O5", 50, A::Rechts, u"%.0n", u"SALDO_P2O5");
    neu(u"P Abfuhr", 50, A::Rechts, u"%.0n", u"SALDO_P2O5_ABFUHR");
    neu(u"P Abfuhr 2. VJ", 50, A::Rechts, u"%.0n", u"SALDO_P2O5_ABFUHR_VJ2");
    neu(u"P Abfuhr Startjahr", 50, A::Rechts, u"%.0f", u"P2O5_ABFUHR_ANFANGSJAHR");
    neu(u"K2O", 50, A::Rechts, u"%.0n", u"SALDO_K2O");
    neu(u"MgO", 50, A::Rechts, u"%.0n", u"SALDO_MGO");
    neu(u"CaO", 50, A::Rechts, u"%.0n", u"SALDO_CAO");
    neu(u"CaO Startjahr", 50, A::Rechts, u"%.0f", u"GABE_CAO_ANFANGSJAHR");
    // Methode der P2O5- und K2O-Gehalte; eine Probe ohne Angabe ist nach CAL untersucht.
    neu(u"Methode;P2O5, K2O", 50, A::Mitte, u"%s", u"UNTERSUCHUNGSMETHODE");
    // Gehalte und Überträge tragen gleiche Köpfe ("P2O5", "K2O", "MgO"): ein Gruppenkopf unterscheidet sie.
    for (size_t i = 9; i + 1 < s.size(); ++i)
        s[i].Gruppe = i < 12 ? QStringLiteral("mg/100g Boden") : QStringLiteral("Übertrag aus dem Vorjahr kg/ha");
    return s;
}

} // namespace

TFmBodenproben::TFmBodenproben(QWidget *owner, const TFormularKontext &kontext)
    : TFmSchlagDatenFormular(owner, kontext, TBetriebsjahrListe::BodenProben, true)
    , m_nachschlag(TBodenProbeNachschlageWerte::Nachsichtig())
{
    setWindowTitle(QStringLiteral("Bodenproben:"));
    SetSpalten(spalten());
    // Fest im Blick beim waagrechten Rollen: Nummern und Name des Schlags.
    SetSchluesselSpalten({0, 1, 2});
    SetTastaturHilfe({QStringLiteral("Tastenkombinationen:"), QStringLiteral("ALT F  => Filterformular aufrufen"),
                      QStringLiteral("ALT A  => Alle Bodenproben (Schläge) zeigen"),
                      QStringLiteral("Enter  => Bodenprobe bearbeiten"), QStringLiteral("F1     => Hilfe")});
    BearbeitungsKnopf(QStringLiteral("Bodenprobe &bearbeiten"), [this] { GewaehlteBearbeiten(); });
    Modell()->SetZellFunktion([this](const TGridZeile &z, int spalte, int rolle) -> QVariant {
        if (!z.Haupt())
            return {};
        const auto *p = static_cast<const TBodenProbe *>(z.Haupt());
        if (rolle == Qt::DisplayRole && spalte == int(Modell()->Spalten().size()) - 1)
            return Untersuchungsmethode::Text(p->Methode());
        if (rolle != Qt::BackgroundRole)
            return {};
        if ((spalte == SpalteHumusgruppe && p->ErrorHumusgruppe()) || (spalte == SpalteBodenart && p->ErrorBodenArt()))
            return FehlerFarbe();
        return {};
    });
    if (Arbeitskopie())
        Arbeitskopie()->CheckBodenProben(&Arbeitskopie()->BodenProben);
    Oeffnen();
}

TFmBodenproben::~TFmBodenproben() = default;

QColor TFmBodenproben::FehlerFarbe()
{
    return QColor(0xF4, 0xAE, 0x0B);
}

TWertListe *TFmBodenproben::Datensatz(TBetrieb &kopie, int schlagID)
{
    return kopie.BodenProben.GetBodenProbeFuerSchlag(schlagID, false);
}

bool TFmBodenproben::Dialog(const std::vector<TSchlag *> &schlaege, const std::vector<TWertListe *> &datensaetze)
{
    std::vector<TBodenProbe *> proben;
    for (TWertListe *d : datensaetze)
        proben.push_back(static_cast<TBodenProbe *>(d));
    TFmBodenprobe d(this, *m_nachschlag);
    if (Betrieb())
        d.SetDuengeJahr(Betrieb()->GetDuengeJahr());
    if (Arbeitskopie()) {
        const QString jahr = QString::number(Arbeitskopie()->GetDuengeJahr());
        d.SetMethodenPruefung([jahr](TUntersuchungsMethode m) -> QString {
            try {
                return GetBedarfsRechner(jahr).MethodeNichtRechenbar(m);
            } catch (const std::exception &) {
                return {}; // ohne Rechner meldet die Neuberechnung den Fehler
            }
        });
    }
    d.Zeigen(schlaege, proben);
    return d.Ausfuehren();
}

QString TFmBodenproben::NKulissePruefung(const TBetrieb &betrieb, const TBetrieb &kopie) const
{
    return TNKulisse::Check_Aenderung_N_Kulisse(betrieb, kopie.BodenProben);
}

QString TFmBodenproben::Herbstpruefung(TBetrieb &kopie)
{
    try {
        return Herbstduengungspruefung::HerbstduengungenUeberpruefen(
            GetBedarfsRechner(QString::number(kopie.GetDuengeJahr())), kopie.Fruechte, kopie.Schlaege,
            kopie.BodenProben, kopie.DokuMinDungZuteilung, kopie.DokuOrgDungZuteilung);
    } catch (const std::exception &) {
        // Ohne Bedarfsrechner keine Prüfung der Herbstdüngung; die Neuberechnung meldet den Fehler.
        return {};
    }
}

void TFmBodenproben::NachAenderung(TBetrieb &kopie)
{
    kopie.CheckBodenProben(&kopie.BodenProben);
    const QString herbst = Herbstpruefung(kopie);
    if (!herbst.isEmpty())
        Meldung::Text(QStringLiteral("Info Herbstdüngung:"), QStringLiteral("Bitte die Informationen zur Herbstdüngung prüfen."),
                      herbst);
}

void TFmBodenproben::InArbeitskopieUebernehmen()
{
    m_herbstInfo = Herbstpruefung(*Arbeitskopie());
}

void TFmBodenproben::NachDemSpeichern()
{
    if (!m_herbstInfo.isEmpty())
        Meldung::Text(QStringLiteral("Info Herbstdüngung:"), QStringLiteral("Bitte die Informationen zur Herbstdüngung prüfen."),
                      m_herbstInfo);
}
