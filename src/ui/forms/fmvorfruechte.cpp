#include "ui/forms/fmvorfruechte.h"

#include "farm/betrieb.h"
#include "planning/nkulisse.h"
#include "reference/abschlagvorzwischenfrucht.h"
#include "reference/kulturnachschlageliste.h"
#include "reference/nachschlagedatei.h"
#include "ui/forms/fmvorkulturedit.h"

#include <exception>

TFmVorfruechte::TFmVorfruechte(QWidget *owner, const TFormularKontext &kontext)
    : TFmSchlagDatenFormular(owner, kontext, TBetriebsjahrListe::VorFruechte, false)
{
    setWindowTitle(QStringLiteral("Vorfrüchte:"));
    using A = TAusrichtung;
    std::vector<TRGridSpalte> s = SchlagSpaltenFuer(QStringLiteral("Schlag-;größe (ha)"), 20);
    s.push_back(TRGridSpalte::Neu(u"Vorjahreskultur", 100, A::Links, u"%s", u"FRUCHTNAME"));
    s.push_back(TRGridSpalte::Neu(u"Ertrag;dt/ha", 75, A::Rechts, u"%.0n", u"ERNTEMENGE"));
    s.push_back(TRGridSpalte::Neu(u"Ernterest;verblieben", 75, A::Mitte, u"CkBox", u"ERNTEREST_VERBLEIB_FELD"));
    // Berechnete Spalten: der Wert ist die Nachlieferung der Vorfrucht (Formel über dem Datensatz).
    const std::pair<const char16_t *, const char16_t *> berechnet[] = {
        {u"N;kg/ha", u"LIEFERUNG_N"},
        {u"P2O5;kg/ha", u"LIEFERUNG_P2O5"},
        {u"K2O;kg/ha", u"LIEFERUNG_K2O"},
        {u"MgO;kg/ha", u"LIEFERUNG_MGO"},
    };
    for (const auto &[kopf, wert] : berechnet) {
        m_berechnet[int(s.size())] = QString::fromUtf16(wert);
        s.push_back(TRGridSpalte::Neu(kopf, 75, A::Rechts, u"%.0n", u""));
    }
    s.push_back(TRGridSpalte::Neu(u"Zwischenfrucht;N kg/ha", 80, A::Rechts, u"%.0n", u"N_ZWISCHENFRUCHT"));
    SetSpalten(std::move(s));
    // Fest im Blick beim waagrechten Rollen: Schlag und Vorjahreskultur.
    SetSchluesselSpalten({0, 1, 2, 4});
    SetTastaturHilfe({QStringLiteral("Tastenkombinationen:"), QStringLiteral("ALT F  => Filterformular aufrufen"),
                      QStringLiteral("ALT A  => Alle Vorkulturen (Schläge) zeigen"),
                      QStringLiteral("Enter  => Vorkultur bearbeiten"), QStringLiteral("F1     => Hilfe")});
    BearbeitungsKnopf(QStringLiteral("Vorfrucht &bearbeiten"), [this] { GewaehlteBearbeiten(); });
    Modell()->SetZellFunktion([this](const TGridZeile &z, int spalte, int rolle) -> QVariant {
        const auto it = m_berechnet.find(spalte);
        if (rolle != Qt::DisplayRole || it == m_berechnet.end() || !z.Haupt())
            return {};
        const double wert = static_cast<const TVorfrucht *>(z.Haupt())->Nachlieferung(it->second);
        return Modell()->Spalten()[size_t(spalte)].ZahlText(wert);
    });
    if (Betrieb()) {
        try {
            m_kulturen = TKulturNachSchlageListe::MyCreate(TNachschlageDatei::Kulturen(),
                                                           QString::number(Betrieb()->GetDuengeJahr()));
        } catch (const std::exception &) {
            // Ohne Kulturkatalog lassen sich Ertrag und Nachlieferungen bearbeiten, aber keine Kultur wählen.
        }
        try {
            m_abschlaege = TAbschlagVorZwischenfrucht::MyCreate(TNachschlageDatei::AbschlagVorZwischenfrucht());
        } catch (const std::exception &) {
            // Ohne Tabelle bleibt der Abschlag nach Zwischenfrucht, wie er ist.
        }
    }
    Oeffnen();
}

TFmVorfruechte::~TFmVorfruechte() = default;

TWertListe *TFmVorfruechte::Datensatz(TBetrieb &kopie, int schlagID)
{
    return kopie.VorFruechte.GetVorfruchtFuerSchlag(schlagID, false);
}

bool TFmVorfruechte::Dialog(const std::vector<TSchlag *> &schlaege, const std::vector<TWertListe *> &datensaetze)
{
    std::vector<TVorfrucht *> vorfruechte;
    for (TWertListe *d : datensaetze)
        vorfruechte.push_back(static_cast<TVorfrucht *>(d));
    TFmVorkulturEdit d(this, m_kulturen.get(), m_abschlaege.get(), Arbeitskopie()->AnbauUmfang,
                       Arbeitskopie()->BodenProben);
    d.Zeigen(schlaege, vorfruechte);
    return d.Ausfuehren();
}

QString TFmVorfruechte::NKulissePruefung(const TBetrieb &betrieb, const TBetrieb &kopie) const
{
    return TNKulisse::Check_Aenderung_N_Kulisse(betrieb, kopie.VorFruechte);
}
