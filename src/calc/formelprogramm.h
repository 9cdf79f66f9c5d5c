#pragma once

#include "core/formelrechner.h"

#include <QString>
#include <QStringList>

#include <vector>

// Eine einmal zerlegte Formel, deren Tokens schon nach Art getrennt sind: Namen und Konstanten liegen
// fertig vor, damit die Auswertung je Kultur nichts mehr zerlegen oder kopieren muss.
//
// Die Auswertung folgt Schritt für Schritt der des Formelrechners (streng von links nach rechts,
// Klammern als eigene Ebene). Dort ist jedes Zwischenergebnis ein Text im allgemeinen Zahlformat, der
// für den nächsten Schritt wieder gelesen wird, also auf 15 signifikante Stellen gerundet. Hier bleibt
// ein Rechenergebnis eine Zahl; ihr Wert ist genau der, den das Lesen dieses Textes ergäbe, und der
// Text selbst entsteht nur, wo er gebraucht wird (Textverkettung "|" und Ergebnis als Text).
class TFormelProgramm
{
public:
    TFormelProgramm() = default;
    explicit TFormelProgramm(const QString &formel);

    const QStringList &Tokens() const { return m_tokens; }

    // Ergebnis als Text, gleich TWertListe::calc. wertVon(name) liefert den Text des benannten Werts
    // (leer, wenn es ihn nicht gibt).
    template <typename WertVon>
    QString Auswerten(const WertVon &wertVon) const
    {
        Lauf<WertVon> lauf{m_schritte, wertVon};
        return Text(lauf.ebene());
    }
    // Ergebnis als Zahl, gleich dem Lesen des Ergebnistextes mit Zahltext::floatFmtOder0.
    template <typename WertVon>
    double AuswertenZahl(const WertVon &wertVon) const
    {
        Lauf<WertVon> lauf{m_schritte, wertVon};
        return Zahl(lauf.ebene());
    }

    // Wert, den Zahltext::floatFmtOder0(Zahltext::allgemein(x)) ergibt, ohne den Umweg über Text.
    static double Gerundet15(double x);

private:
    enum class Art { Auf, Zu, Operator, Name, Konstante, Leer };
    struct Schritt
    {
        Art art;
        QChar op;
        QString text; // Name ohne Punkt oder Text der Konstanten
    };

    // Ein Operand: ein Text (Wert, Konstante, Verkettung) oder ein Rechenergebnis.
    struct Operand
    {
        bool istZahl = false;
        QString text;
        double roh = 0;  // Rechenergebnis vor der Rundung (für den Text)
        double wert = 0; // gerundet wie nach dem Lesen des Textes
    };
    static double Zahl(const Operand &o);
    static QString Text(const Operand &o);
    static Operand Verknuepfe(const Operand &a, QChar op, const Operand &b);
    // a = Verknuepfe(a, op, b); eine Textverkettung hängt an a an, statt es zu kopieren.
    static void VerknuepfeIn(Operand &a, QChar op, const Operand &b);

    template <typename WertVon>
    struct Lauf
    {
        const std::vector<Schritt> &schritte;
        const WertVon &wertVon;
        size_t pos = 0;
        int tiefe = 0;

        Operand ebene()
        {
            Operand operand[2];
            bool hat[2] = {false, false};
            QChar op;
            // Ergebnis ist operand[0], sobald es festgehalten wurde (wie im Formelrechner), damit
            // kein Zwischenergebnis kopiert wird und eine Textverkettung an Ort und Stelle wächst.
            bool ergebnisGilt = false;
            bool beendet = false;
            const size_t n = schritte.size();
            while (pos < n && !beendet) {
                const Schritt &s = schritte[pos];
                bool neuerOperand = false;
                Operand wert;
                if (s.art == Art::Auf) {
                    if (++tiefe > FormelRechner::MaxTiefe)
                        throw TFormelFehler(FormelRechner::ZuTiefMeldung());
                    ++pos;
                    wert = ebene();
                    neuerOperand = true;
                } else {
                    switch (s.art) {
                    case Art::Zu:
                        --tiefe;
                        beendet = true;
                        break;
                    case Art::Operator:
                        op = s.op;
                        break;
                    case Art::Name:
                        neuerOperand = true;
                        wert.text = wertVon(s.text);
                        break;
                    case Art::Konstante:
                        neuerOperand = true;
                        wert.text = s.text;
                        break;
                    default:
                        neuerOperand = true;
                        break;
                    }
                    ++pos;
                }
                if (neuerOperand) {
                    const int i = hat[0] ? 1 : 0;
                    operand[i] = std::move(wert);
                    hat[i] = true;
                }
                if (hat[0] && hat[1]) {
                    VerknuepfeIn(operand[0], op, operand[1]);
                    ergebnisGilt = true;
                    operand[1] = Operand();
                    hat[1] = false;
                    op = QChar();
                } else if (beendet || tiefe == 0) {
                    ergebnisGilt = hat[0];
                }
            }
            return ergebnisGilt ? std::move(operand[0]) : Operand();
        }
    };

    QStringList m_tokens;
    std::vector<Schritt> m_schritte;
};
