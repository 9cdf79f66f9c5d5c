#include "ui/forms/fmpruefliste.h"

#include "reference/nachschlagedatei.h"
#include "reference/nachschlagefehler.h"
#include "reference/sperrfristen.h"
#include "ui/widgets/meldung.h"

#include <QColor>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

enum Spalte { SpKnoten, SpRegel, SpSchlag, SpKultur, SpWert, SpGrenze, SpAnzahl };

const QColor Silber(0xC0, 0xC0, 0xC0);

std::vector<TRGridSpalte> spalten()
{
    using F = TZellFormat;
    return {
        {.Ueberschrift = QString(), .Breite = 20, .Formatierung = F::Knoten, .SpaltenBreitenText = QStringLiteral("+ ")},
        {.Ueberschrift = QStringLiteral("Regel"), .Breite = 120,
         .SpaltenBreitenText = QStringLiteral("Herbstdüngung über der Grenze")},
        {.Ueberschrift = QStringLiteral("Schlag"), .Breite = 100, .SpaltenBreitenText = QStringLiteral("ein Schlagname")},
        {.Ueberschrift = QStringLiteral("Kultur"), .Breite = 100, .SpaltenBreitenText = QStringLiteral("Winterweizen A")},
        {.Ueberschrift = QStringLiteral("Wert"), .Breite = 160,
         .SpaltenBreitenText = QStringLiteral("242,5 kg N/ha (72,5 kg N/ha zu viel)")},
        {.Ueberschrift = QStringLiteral("Grenze"), .Breite = 120,
         .SpaltenBreitenText = QStringLiteral("01.12. bis 15.01. (DüV § 6 Abs. 9)")},
    };
}

} // namespace

TFmPruefliste::TFmPruefliste(QWidget *owner, const TFormularKontext &kontext)
    : TFmListenFormular(owner, kontext)
{
    setWindowTitle(QStringLiteral("Prüfliste:"));
    setProperty("HilfeNummer", 1);
    // Die Befunde rechnen die Deckung neu: auf einer Arbeitskopie, gespeichert wird nichts.
    SetBearbeitung({});
    SetSpalten(spalten());
    SetFilterKnoepfeSichtbar(false);
    SetTastaturHilfe({QStringLiteral("Enter, Doppelklick: Formular an der Zeile öffnen"),
                      QStringLiteral("+/-: Regel auf- und zuklappen")});
    BearbeitungsKnopf(QStringLiteral("Formular &öffnen"), [this] { GewaehlteBearbeiten(); });
    Modell()->SetZellFunktion([this](const TGridZeile &z, int spalte, int rolle) { return zelle(z, spalte, rolle); });
    if (TBetrieb *kopie = Arbeitskopie()) {
        std::unique_ptr<TSperrfristen> fristen;
        try {
            fristen = TSperrfristen::MyCreate(TNachschlageDatei::Sperrfristen());
        } catch (const TNachschlageFehler &e) {
            // Ohne Sperrfristentabelle entfällt nur diese Regel.
            Meldung::Fehler(e.Meldung());
        }
        try {
            m_befunde = Grenzbefunde::Sammeln(*kopie, fristen.get());
        } catch (const std::exception &e) {
            Meldung::Fehler(QString::fromUtf8(e.what()));
        }
    }
    GridNeuAufbauen(m_befunde.empty() ? QString() : BefundKennung(0));
    Modell()->AllesAufklappen(true);
}

QString TFmPruefliste::BefundKennung(int index)
{
    return QStringLiteral("B%1").arg(index);
}

QString TFmPruefliste::RegelKennung(const QString &regel)
{
    return QStringLiteral("R") + regel;
}

int TFmPruefliste::befundIndex(const TGridZeile &z) const
{
    if (!z.Kennung.startsWith(u'B'))
        return -1;
    bool ok = false;
    const int i = z.Kennung.mid(1).toInt(&ok);
    return ok && i >= 0 && i < int(m_befunde.size()) ? i : -1;
}

std::vector<TGridZeile> TFmPruefliste::ZeilenErstellen()
{
    std::vector<TGridZeile> zeilen;
    QString regel;
    for (int i = 0; i < int(m_befunde.size()); ++i) {
        if (m_befunde[size_t(i)].Regel != regel) {
            regel = m_befunde[size_t(i)].Regel;
            zeilen.push_back({.Kennung = RegelKennung(regel), .Farbe = Silber});
        }
        zeilen.push_back({.Kennung = BefundKennung(i), .Ebene = 1});
    }
    return zeilen;
}

QVariant TFmPruefliste::zelle(const TGridZeile &z, int spalte, int rolle) const
{
    if (rolle != Qt::DisplayRole || spalte == SpKnoten)
        return {};
    if (z.Kennung.startsWith(u'R')) {
        if (spalte != SpRegel)
            return QString();
        const QString regel = z.Kennung.mid(1);
        const auto anzahl = std::count_if(m_befunde.begin(), m_befunde.end(), [&](const TBefund &x) { return x.Regel == regel; });
        return QStringLiteral("%1 (%2)").arg(regel).arg(anzahl);
    }
    const int i = befundIndex(z);
    if (i < 0)
        return QString();
    const TBefund &x = m_befunde[size_t(i)];
    switch (spalte) {
    case SpSchlag: return x.Schlag;
    case SpKultur: return x.Kultur;
    case SpWert: return x.Wert;
    case SpGrenze: return x.Grenze;
    default: return QString();
    }
}

QString TFmPruefliste::InfoText() const
{
    if (m_befunde.empty())
        return QStringLiteral("Keine Grenze überschritten.");
    return m_befunde.size() == 1 ? QStringLiteral("1 überschrittene Grenze")
                                 : QStringLiteral("%1 überschrittene Grenzen").arg(m_befunde.size());
}

void TFmPruefliste::Bearbeiten(const std::vector<const TGridZeile *> &zeilen)
{
    for (const TGridZeile *z : zeilen) {
        if (const int i = befundIndex(*z); i >= 0) {
            BefundOeffnen(i);
            return;
        }
        // Überschrift einer Regel: auf- oder zuklappen.
        if (const int zeile = Modell()->ZeileMitKennung(z->Kennung); zeile >= 0 && Modell()->HatUnterzeilen(zeile)) {
            Modell()->SetAufgeklappt(zeile, !Modell()->IstAufgeklappt(zeile));
            return;
        }
    }
}

bool TFmPruefliste::BefundOeffnen(int index)
{
    if (index < 0 || index >= int(m_befunde.size()) || !Kontext().SchrittOeffnen)
        return false;
    const TBefund &x = m_befunde[size_t(index)];
    if (x.Formular <= 0)
        return false;
    Kontext().SchrittOeffnen(x.Formular, {.SchlagID = x.SchlagID, .FruchtID = x.FruchtID, .EintragNr = x.EintragNr});
    return true;
}
