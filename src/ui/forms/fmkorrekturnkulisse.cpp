#include "ui/forms/fmkorrekturnkulisse.h"

#include "core/zahltext.h"
#include "farm/betrieb.h"
#include "planning/nkulisse.h"
#include "ui/forms/fmnkulisseedit.h"
#include "ui/widgets/meldung.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

const QString TFmKorrekturNKulisse::NurEineKultur = QStringLiteral("Es kann nur eine Kultur bearbeitet werden!");

namespace {

const QColor Silber(0xC0, 0xC0, 0xC0);
const QString SummenKennung = QStringLiteral("Summe");
const QString DeckungsKennung = QStringLiteral("Deckung");

std::vector<TRGridSpalte> spalten()
{
    using A = TAusrichtung;
    using F = TZellFormat;
    const auto schlag = TQuelle::Schlag;
    const auto kultur = TQuelle::Kultur;
    const auto zahl = [&](const QString &kopf, const QString &wert, const QString &gruppe) {
        return TRGridSpalte{.Ueberschrift = kopf, .Breite = 50, .Ausrichtung = A::Rechts, .Formatierung = F::Zahl1,
                            .HerkunftStr = wert, .HerkunftInt = kultur, .SpaltenBreitenText = QStringLiteral("99.999,0 "),
                            .Gruppe = gruppe};
    };
    const QString dueV = QStringLiteral("N-Düngebedarf;lt DüV");
    const QString minus20 = QStringLiteral("N-Düngebedarf;(-20%)");
    const QString korr = QStringLiteral("korrigierter;N-Düngebedarf");
    return {
        {.Ueberschrift = QStringLiteral("Nr."), .Breite = 25, .Ausrichtung = A::Rechts, .HerkunftStr = QStringLiteral("SORT_ID"),
         .HerkunftInt = schlag, .SpaltenBreitenText = QStringLiteral("2000")},
        {.Ueberschrift = QStringLiteral("Nr. Flächen-;antrag"), .Breite = 25, .Ausrichtung = A::Rechts,
         .HerkunftStr = QStringLiteral("SCHLAG_NR_ANTRAG"), .HerkunftInt = schlag, .SpaltenBreitenText = QStringLiteral("2000")},
        {.Ueberschrift = QStringLiteral("Schlagname"), .Breite = 100, .HerkunftStr = QStringLiteral("SCHLAGNAME"),
         .HerkunftInt = schlag, .SpaltenBreitenText = QStringLiteral("ein Schlagname")},
        {.Ueberschrift = QStringLiteral("Schlag-;größe (ha)"), .Breite = 20, .Ausrichtung = A::Rechts,
         .Formatierung = F::Zahl2, .HerkunftStr = QStringLiteral("FLAECHE"), .HerkunftInt = schlag,
         .SpaltenBreitenText = QStringLiteral("000,00 WSG")},
        {.Ueberschrift = QStringLiteral("Vorjahreskultur "), .Breite = 100, .SpaltenBreitenText = QStringLiteral("Vorjahreskultur ")},
        {.Breite = 20, .Ausrichtung = A::Rechts, .Formatierung = F::Knoten},
        {.Ueberschrift = QStringLiteral("Kultur"), .Breite = 100, .HerkunftStr = QStringLiteral("FRUCHTNAME"),
         .HerkunftInt = kultur, .SpaltenBreitenText = QStringLiteral("Fruchtname kann lang sein")},
        {.Ueberschrift = QStringLiteral("Code"), .Breite = 25, .Ausrichtung = A::Rechts, .HerkunftStr = QStringLiteral("FRUCHTNR"),
         .HerkunftInt = kultur, .SpaltenBreitenText = QStringLiteral("Code 12")},
        {.Ueberschrift = QStringLiteral("Sorte"), .Breite = 50, .Ausrichtung = A::Mitte, .HerkunftStr = QStringLiteral("SORTE"),
         .HerkunftInt = kultur, .SpaltenBreitenText = QStringLiteral("Sortenname")},
        {.Ueberschrift = QStringLiteral("Ertrag FM|TM;[dt / ha]"), .Breite = 50, .Ausrichtung = A::Mitte,
         .Formatierung = F::Zahl0, .HerkunftStr = QStringLiteral("ERNTEMENGE"), .HerkunftInt = kultur,
         .SpaltenBreitenText = QStringLiteral("9.999,00 ")},
        zahl(QStringLiteral("N kg / ha"), QStringLiteral("N_BEDARF_NETTO"), dueV),
        zahl(QStringLiteral("N kg"), QString(), dueV),
        zahl(QStringLiteral("N kg / ha"), QString(), minus20),
        zahl(QStringLiteral("N kg"), QString(), minus20),
        zahl(QStringLiteral("N kg / ha"), QStringLiteral("N_KORR_KULISSE"), korr),
        zahl(QStringLiteral("%"), QString(), korr),
        zahl(QStringLiteral("N kg"), QString(), korr),
    };
}

QString schlagKennung(int id)
{
    return QStringLiteral("S") + QString::number(id);
}

} // namespace

TFmKorrekturNKulisse::TFmKorrekturNKulisse(QWidget *owner, const TFormularKontext &kontext)
    : TFmListenFormular(owner, kontext)
    , m_ausnahme(new QCheckBox(
          QStringLiteral("Ausnahme der 160/80 Regel gewählt und abweichende Berechnung durch Anwender verantwortet"), this))
{
    setWindowTitle(QStringLiteral("Anbaudaten:"));
    setProperty("HilfeNummer", 1);
    // Kulturen, Schläge und das Kennzeichen der Anwenderverantwortung (Stammdaten), in einer Transaktion.
    SetBearbeitung({.Listen = {TBetriebsjahrListe::Fruechte, TBetriebsjahrListe::Schlaege}, .Stammdaten = true});
    SetSpalten(spalten());
    // Fest im Blick beim waagrechten Rollen: Schlag und Kultur.
    SetSchluesselSpalten({0, 2, 5, 6});
    auto *oben = new QHBoxLayout;
    auto *auf = new QPushButton(QStringLiteral("Aufklappen"), this);
    auto *zu = new QPushButton(QStringLiteral("Zuklappen"), this);
    oben->addWidget(auf);
    oben->addWidget(zu);
    oben->addStretch(1);
    Inhalt()->insertLayout(0, oben);
    connect(auf, &QPushButton::clicked, this, [this] { Modell()->AllesAufklappen(true); });
    connect(zu, &QPushButton::clicked, this, [this] { Modell()->AllesAufklappen(false); });
    BearbeitungsKnopf(QStringLiteral("angezeigte Kulturen auf 80% setzen"), [this] { AufAchtzigProzent(); });
    BearbeitungsKnopf(QStringLiteral("Kultur &bearbeiten"), [this] { KulturBearbeiten(); });
    Inhalt()->addWidget(m_ausnahme);
    Modell()->SetZellFunktion([this](const TGridZeile &z, int spalte, int rolle) { return zelle(z, spalte, rolle); });
    SummenGitter();
    SummenModell()->SetZellFunktion(
        [this](const TGridZeile &z, int spalte, int rolle) { return summenZelle(z, spalte, rolle); });
    if (!Arbeitskopie())
        return;
    m_ausnahme->setChecked(Arbeitskopie()->Einhaltung_160_80_Durch_Anwender);
    connect(m_ausnahme, &QCheckBox::toggled, this, [this](bool an) {
        Arbeitskopie()->Einhaltung_160_80_Durch_Anwender = an;
        if (an != Betrieb()->Einhaltung_160_80_Durch_Anwender)
            SetGeaendert();
    });
    FilterBeimOeffnen();
    // Startwert (80 % des Nettobedarfs) für jede gezeigte Kultur ohne Korrektur; Öffnen ändert nichts.
    for (TFrucht *f : AngezeigteKulturen())
        f->Setze_N_Bedarf_Kulisse_Ausgangswert(false);
    GridNeuAufbauen();
    Modell()->AllesAufklappen(true);
    SummenGitter()->setSpan(0, 0, 1, SpNetto);
    SummenGitter()->setSpan(1, 0, 1, SpNetto);
    // Zwei Summenzeilen ohne eigenen Kopf, ganz zu sehen.
    SummenGitter()->horizontalHeader()->hide();
    SummenGitter()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SummenGitter()->setMaximumHeight(QWIDGETSIZE_MAX);
    SummenGitter()->setFixedHeight(SummenGitter()->verticalHeader()->length() + 2 * SummenGitter()->frameWidth());
}

std::vector<TSchlag *> TFmKorrekturNKulisse::AngezeigteSchlaege() const
{
    std::vector<TSchlag *> r;
    if (!Arbeitskopie())
        return r;
    TSchlagAnsicht schlaege = Arbeitskopie()->Schlaege.CloneFrom([this](const TSchlag &s) { return SchlagSichtbar(&s); });
    TFruchtAnsicht keine;
    TNKulisse::FilterAuf_N_Kulisse_UndAktiv(schlaege, keine);
    for (TSchlag *s : schlaege)
        r.push_back(s);
    std::stable_sort(r.begin(), r.end(),
                     [](const TSchlag *a, const TSchlag *b) { return TSchlagListe::SchlagComparer(*a, *b) < 0; });
    return r;
}

std::vector<TFrucht *> TFmKorrekturNKulisse::AngezeigteKulturen() const
{
    std::vector<TFrucht *> r;
    if (!Arbeitskopie())
        return r;
    TSchlagAnsicht schlaege = Arbeitskopie()->Schlaege.CloneFrom([this](const TSchlag &s) { return SchlagSichtbar(&s); });
    TFruchtAnsicht kulturen = Arbeitskopie()->Fruechte.CloneFrom([this](const TFrucht &f) { return KulturSichtbar(&f); });
    TNKulisse::FilterAuf_N_Kulisse_UndAktiv(schlaege, kulturen);
    for (TFrucht *f : kulturen)
        r.push_back(f);
    return r;
}

std::vector<TGridZeile> TFmKorrekturNKulisse::ZeilenErstellen()
{
    std::vector<TGridZeile> zeilen;
    const std::vector<TFrucht *> kulturen = AngezeigteKulturen();
    for (TSchlag *s : AngezeigteSchlaege()) {
        zeilen.push_back({.Quellen = {{int(TQuelle::Schlag), s}}, .Kennung = schlagKennung(s->ID()), .Farbe = Silber});
        for (TFrucht *f : Arbeitskopie()->Fruechte.GetFruchtlisteFuerSchlag(s->ID()))
            if (std::find(kulturen.begin(), kulturen.end(), f) != kulturen.end())
                zeilen.push_back({.Quellen = {{int(TQuelle::Kultur), f}},
                                  .Kennung = QStringLiteral("K") + QString::number(f->Schlag_ID()) + u'-'
                                             + QString::number(f->Frucht_ID()),
                                  .Ebene = 1});
    }
    return zeilen;
}

QVariant TFmKorrekturNKulisse::zelle(const TGridZeile &z, int spalte, int rolle) const
{
    if (rolle != Qt::DisplayRole)
        return {};
    const TSchlag *schlag = z.Quellen.count(int(TQuelle::Schlag)) ? static_cast<const TSchlag *>(z.Quelle(TQuelle::Schlag)) : nullptr;
    const TFrucht *f = z.Quellen.count(int(TQuelle::Kultur)) ? static_cast<const TFrucht *>(z.Quelle(TQuelle::Kultur)) : nullptr;
    if (schlag && spalte == 3)
        return Zahltext::format(u"%.2n", schlag->Flaeche()) + (schlag->WSG() ? QStringLiteral(" WSG") : QString());
    if (schlag && spalte == 4) {
        const auto &vf = Arbeitskopie()->VorFruechte;
        for (int i = vf.Count() - 1; i >= 0; --i)
            if (vf.Items(i)->Schlag_ID() == schlag->ID())
                return vf.Items(i)->FruchtName();
        return QString();
    }
    if (!f)
        return {};
    const TRGridSpalte &s = Modell()->Spalten()[size_t(spalte)];
    switch (spalte) {
    case SpNettoGesamt: return s.ZahlText(f->N_Bedarf_Gesamt_Netto());
    case SpKulisse: return s.ZahlText(f->N_Bedarf_Kulisse_ha());
    case SpKulisseGesamt: return s.ZahlText(f->N_Bedarf_Kulisse_Gesamt());
    case SpAnteil: return s.ZahlText(f->N_Bedarf_Kulisse_Anteil());
    case SpKorrGesamt: return s.ZahlText(f->N_Bedarf_Kulisse_Gesamt_Korr());
    default: return {};
    }
}

std::vector<TGridZeile> TFmKorrekturNKulisse::SummenZeilenErstellen()
{
    return {{.Kennung = SummenKennung}, {.Kennung = DeckungsKennung}};
}

QVariant TFmKorrekturNKulisse::summenZelle(const TGridZeile &z, int spalte, int rolle) const
{
    if (!Arbeitskopie())
        return {};
    // Die Summen laufen über alle Arbeitskulturen (gezählt: Wert gesetzt, ohne Herbstdüngung), nicht nur die gezeigten.
    const TFruchtListe &alle = Arbeitskopie()->Fruechte;
    const bool deckung = z.Kennung == DeckungsKennung;
    if (rolle == Qt::ForegroundRole && deckung && TNKulisse::Bilanz(alle) < -TNKulisse::Toleranz)
        return QColor(Qt::red);
    if (rolle != Qt::DisplayRole)
        return {};
    if (spalte == 0)
        return deckung ? QStringLiteral("Bedarfsdeckung:") : QStringLiteral("Betriebliche Gesamtsumme des N-Düngebedarfs:");
    const TRGridSpalte &s = Modell()->Spalten()[size_t(spalte)];
    if (deckung)
    {
        if (spalte != SpKorrGesamt)
            return QString();
        // Die Bilanz ist eine Menge des ganzen Betriebs: mit Einheit, damit sie nicht als kg/ha gelesen wird.
        const QString wert = s.ZahlText(TNKulisse::Bilanz(alle));
        return wert.isEmpty() ? wert : wert + QStringLiteral(" kg N");
    }
    switch (spalte) {
    case SpNettoGesamt: return s.ZahlText(alle.N_Bedarf_Gesamt_Netto());
    case SpKulisseGesamt: return s.ZahlText(alle.Get_N_Bedarf_Kulisse_Gesamt());
    case SpKorrGesamt: return s.ZahlText(alle.Get_N_Bedarf_Kulisse_Gesamt_Korr());
    default: return QString();
    }
}

QString TFmKorrekturNKulisse::InfoText() const
{
    const std::vector<TSchlag *> schlaege = AngezeigteSchlaege();
    double flaeche = 0;
    for (const TSchlag *s : schlaege)
        flaeche += s->Flaeche();
    return SchlagInfoText(int(schlaege.size()), flaeche, Gefiltert());
}

void TFmKorrekturNKulisse::AufAchtzigProzent()
{
    Aendern([this] {
        for (TFrucht *f : AngezeigteKulturen())
            f->Setze_N_Bedarf_Kulisse_Ausgangswert(true);
        return true;
    });
}

void TFmKorrekturNKulisse::Bearbeiten(const std::vector<const TGridZeile *> &)
{
    KulturBearbeiten();
}

void TFmKorrekturNKulisse::KulturBearbeiten()
{
    std::vector<TFrucht *> kulturen;
    for (int i : Gitter()->AusgewaehlteZeilen())
        if (const TGridZeile *z = Modell()->Zeile(i); z && z->Ebene == 1)
            kulturen.push_back(static_cast<TFrucht *>(z->Quelle(TQuelle::Kultur)));
    if (kulturen.empty() || !Arbeitskopie())
        return;
    if (kulturen.size() > 1) {
        Meldung::Info(NurEineKultur);
        return;
    }
    TFrucht &kultur = *kulturen.front();
    const TSchlag *s = Arbeitskopie()->Schlaege.FindeSchlag(kultur.Schlag_ID());
    TFmNKulisseEdit dlg(this, kultur, Arbeitskopie()->Fruechte, s ? s->Name() : QString());
    if (Meldung::Dienst().Ausfuehren(dlg) != QDialog::Accepted)
        return;
    SetGeaendert();
    GridNeuAufbauen();
    const QString meldung = TNKulisse::BilanzMeldung(Arbeitskopie()->Fruechte);
    if (!meldung.isEmpty())
        Meldung::Warnung(meldung);
}

void TFmKorrekturNKulisse::AlleZeigen()
{
    TFmListenFormular::AlleZeigen();
    Modell()->AllesAufklappen(true);
}
