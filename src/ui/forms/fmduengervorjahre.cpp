#include "ui/forms/fmduengervorjahre.h"

#include "farm/betrieb.h"
#include "planning/nkulisse.h"
#include "ui/forms/fmduengervorjahreedit.h"

TFmDuengerVorjahre::TFmDuengerVorjahre(QWidget *owner, const TFormularKontext &kontext)
    : TFmSchlagDatenFormular(owner, kontext, TBetriebsjahrListe::VorjahresDuenger, false)
{
    setWindowTitle(QStringLiteral("Org. Dünger Vorjahre"));
    using A = TAusrichtung;
    std::vector<TRGridSpalte> s = SchlagSpaltenFuer(QStringLiteral("Schlag-;größe (ha)"), 20);
    // Die Vorjahreskultur steht in der Vorfrucht des Schlags.
    s.push_back(TRGridSpalte::Neu(u"Vorjahreskultur", 100, A::Links, u"%s", u"FRUCHTNAME", int(TQuelle::Kultur)));
    const std::pair<const char16_t *, const char16_t *> werte[] = {
        {u"N-Gesamt;Vorjahr;(10%)*;kg N / ha", u"N_Gesamt_ha_10_Prozent_VJ"},
        {u"N-Gesamt;2. Vorjahr;(10%)*;kg N / ha", u"N_Gesamt_ha_10_Prozent_VJ2"},
        {u"verfügbare N-Menge;ohne Beerntung;;kg N / ha", u"NICHTERNTE_N"},
        {u"N-Gesamt;Festmist ((Misch) Schwein);Herbstdüngung;kg N / ha", u"N_Mist_Herbst_Schwein"},
        {u"N-Gesamt;Festmist (ohne Schwein);Herbstdüngung;kg N / ha", u"N_Mist_Herbst"},
        {u"N-Gesamt;Festmist;Vorjahr (10%);kg N / ha", u"N_Mist_VJ"},
        {u"Wirkung;aktuell;gesamt;kg N / ha", u"Menge_N_Aktuell"},
        {u"Ausgebrachte;Menge;m3 / ha;t / ha", u"MENGE_KOMPOST_VJ1"},
        {u"Gesamt;N-Gehalt;kg N / m3;kg N / t", u"N_KOMPOST_VJ1"},
        {u"Ausgebrachte;Menge;;kg N / ha", u"N_Gesamt_Kompost1"},
        {u"Wirkung;aktuell;(4%);kg N / ha", u"N_Anteil_Kompost1"},
        {u"Ausgebrachte;Menge;m3 / ha;t / ha", u"MENGE_KOMPOST_VJ2"},
        {u"Gesamt;N-Gehalt;kg N / m3;kg N / t", u"N_KOMPOST_VJ2"},
        {u"Ausgebrachte;Menge;;kg N / ha", u"N_Gesamt_Kompost2"},
        {u"Wirkung;aktuell;(3%);kg N / ha", u"N_Anteil_Kompost2"},
        {u"Ausgebrachte;Menge;m3 / ha;t / ha", u"MENGE_KOMPOST_VJ3"},
        {u"Gesamt;N-Gehalt;kg N / m3;kg N / t", u"N_KOMPOST_VJ3"},
        {u"Ausgebrachte;Menge;;kg N / ha", u"N_Gesamt_Kompost3"},
        {u"Wirkung;aktuell;(3%);kg N / ha", u"N_Anteil_Kompost3"},
    };
    for (const auto &[kopf, wert] : werte)
        s.push_back(TRGridSpalte::Neu(kopf, 75, A::Rechts, u"%.1n", wert));
    // Die Kompostspalten tragen über sich das Jahr.
    for (size_t i = 12; i < s.size(); ++i)
        s[i].Gruppe = i < 16 ? QStringLiteral("Kompost Vorjahr") : i < 20 ? QStringLiteral("Kompost 2. Vorjahr")
                                                                          : QStringLiteral("Kompost 3. Vorjahr");
    SetSpalten(std::move(s));
    // Fest im Blick beim waagrechten Rollen: Schlag und Vorjahreskultur.
    SetSchluesselSpalten({0, 1, 2, 4});
    SetTastaturHilfe({QStringLiteral("Tastenkombinationen:"), QStringLiteral("ALT F  => Filterformular aufrufen"),
                      QStringLiteral("ALT A  => Alle Schläge zeigen"), QStringLiteral("Enter  => Dünger bearbeiten"),
                      QStringLiteral("F1     => Hilfe"), QStringLiteral("* 20% im Wasserschutzgebiet"),
                      QStringLiteral("Herbstdüngung 35%, im WSG 50%")});
    BearbeitungsKnopf(QStringLiteral("Dünger &bearbeiten"), [this] { GewaehlteBearbeiten(); });
    Oeffnen();
}

TWertListe *TFmDuengerVorjahre::Datensatz(TBetrieb &kopie, int schlagID)
{
    return kopie.VorjahresDuengerListe.GetVorjahresDuengerFuerSchlag(schlagID, false);
}

void TFmDuengerVorjahre::ZeileErgaenzen(TGridZeile &zeile, TBetrieb &kopie, const TSchlag &schlag)
{
    if (TVorfrucht *v = kopie.VorFruechte.GetVorfruchtFuerSchlag(schlag.ID(), false))
        zeile.Quellen[int(TQuelle::Kultur)] = v;
}

bool TFmDuengerVorjahre::Dialog(const std::vector<TSchlag *> &schlaege, const std::vector<TWertListe *> &datensaetze)
{
    std::vector<TVorjahresDuenger *> liste;
    for (TWertListe *d : datensaetze)
        liste.push_back(static_cast<TVorjahresDuenger *>(d));
    TFmDuengerVorjahreEdit d(this);
    d.Zeigen(schlaege, liste);
    return d.Ausfuehren();
}

QString TFmDuengerVorjahre::NKulissePruefung(const TBetrieb &betrieb, const TBetrieb &kopie) const
{
    return TNKulisse::Check_Aenderung_N_Kulisse(betrieb, kopie.VorjahresDuengerListe);
}

void TFmDuengerVorjahre::NachAenderung(TBetrieb &kopie)
{
    // Nachwirkungsfaktoren nach dem Wasserschutzgebiet des Schlags, danach die Formelwerte.
    for (TVorjahresDuenger *d : kopie.VorjahresDuengerListe)
        if (const TSchlag *s = kopie.Schlaege.FindeSchlag(d->Schlag_ID()))
            d->RechneFormeln_DefaultSetzen(s->WSG());
}
