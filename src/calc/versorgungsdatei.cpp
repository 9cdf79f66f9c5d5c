#include "calc/versorgungsdatei.h"

#include "core/steuerzeichen.h"
#include "core/zahltext.h"
#include "reference/nachschlagefehler.h"
#include "reference/nachschlageliste.h"
#include "reference/referenzdatei.h"

#include <cmath>
#include <limits>

TVersorgungsDatei::TVersorgungsDatei(const QString &pfad)
    : m_pfad(pfad)
{
    const QString text = Referenzdatei::Lies(pfad);
    const qsizetype n = text.size();
    qsizetype anfang = 0;
    while (anfang < n) {
        qsizetype ende = anfang;
        while (ende < n && text[ende] != u'\r' && text[ende] != u'\n')
            ++ende;
        Zeile z;
        z.text = text.mid(anfang, ende - anfang);
        if (const QString zeichen = Steuerzeichen::Erstes(z.text); !zeichen.isEmpty())
            Formatfehler(Count(), QStringLiteral("Die Zeile enthält das Steuerzeichen %1.").arg(zeichen));
        if (!z.text.isEmpty())
            z.felder = TCustomNachschlageListe::ZerlegeZeile(z.text);
        m_zeilen.push_back(std::move(z));
        anfang = ende;
        if (anfang < n && text[anfang] == u'\r')
            ++anfang;
        if (anfang < n && text[anfang] == u'\n')
            ++anfang;
    }
}

QString TVersorgungsDatei::Feld(int zeile, int spalte) const
{
    if (zeile < 0 || zeile >= Count())
        return QString();
    const QStringList &f = Felder(zeile);
    return spalte >= 0 && spalte < f.size() ? f[spalte] : QString();
}

bool TVersorgungsDatei::IstKanonischeGanzeZahl(const QString &text)
{
    qint64 wert = 0;
    return Zahltext::leseInt64(text, wert) && QString::number(wert) == text;
}

void TVersorgungsDatei::Formatfehler(int zeile, const QString &grund) const
{
    throw TNachschlageFehler(QStringLiteral("Die Datei \"%1\" ist fehlerhaft (Zeile %2): %3")
                                 .arg(m_pfad, QString::number(zeile + 1), grund));
}

void TVersorgungsDatei::KeineDatenzeilen() const
{
    Formatfehler(Count(), QStringLiteral("Sie enthält keine Datenzeilen."));
}

bool TVersorgungsDatei::IstDatenzeile(int zeile) const
{
    const QString erstes = Feld(zeile, 0);
    if (IstKanonischeGanzeZahl(erstes))
        return true;
    const QString t = erstes.trimmed();
    if (!t.isEmpty() && (t[0].isDigit() || t[0] == u'-' || t[0] == u'+'))
        Formatfehler(zeile, QStringLiteral("Spalte 1: „%1“ ist keine ganze Zahl.").arg(erstes));
    return false;
}

int TVersorgungsDatei::GanzeZahl(int zeile, int spalte) const
{
    qint64 v = 0;
    const QString t = Feld(zeile, spalte).trimmed();
    if (!Zahltext::leseInt64(t, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        Formatfehler(zeile, QStringLiteral("Spalte %1: „%2“ ist keine ganze Zahl.").arg(spalte + 1).arg(t));
    return int(v);
}

double TVersorgungsDatei::Zahl(int zeile, int spalte) const
{
    double v = 0;
    const QString t = Feld(zeile, spalte).trimmed();
    if (!Zahltext::leseEndlicheZahl(t, v))
        Formatfehler(zeile, QStringLiteral("Spalte %1: „%2“ ist keine lesbare Zahl.").arg(spalte + 1).arg(t));
    return v;
}

void TVersorgungsDatei::MindestensSpalten(int zeile, int anzahl) const
{
    const int vorhanden = int(Felder(zeile).size());
    if (vorhanden < anzahl)
        Formatfehler(zeile, QStringLiteral("%1 Spalten statt mindestens %2.")
                                .arg(QString::number(vorhanden), QString::number(anzahl)));
}
