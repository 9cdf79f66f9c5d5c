#include "calc/versorgungsdatei.h"

#include "core/textdatei.h"
#include "core/zahltext.h"
#include "reference/nachschlagefehler.h"
#include "reference/nachschlageliste.h"

#include <QFile>
#include <QFileInfo>

TVersorgungsDatei::TVersorgungsDatei(const QString &pfad)
    : m_pfad(pfad)
{
    if (!QFileInfo::exists(pfad))
        throw TNachschlageFehler(QStringLiteral("Die Referenzdatei \"%1\" wurde nicht gefunden.").arg(pfad));
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        throw TNachschlageFehler(QStringLiteral("Die Referenzdatei \"%1\" kann nicht gelesen werden (%2).")
                                     .arg(pfad, datei.errorString()));
    const QByteArray daten = datei.readAll();
    if (datei.error() != QFileDevice::NoError)
        throw TNachschlageFehler(QStringLiteral("Die Referenzdatei \"%1\" kann nicht gelesen werden (%2).")
                                     .arg(pfad, datei.errorString()));

    const QString text = Textdatei::dekodiere(daten, Textdatei::Kodierung::Ansi);
    const qsizetype n = text.size();
    qsizetype anfang = 0;
    while (anfang < n) {
        qsizetype ende = anfang;
        while (ende < n && text[ende] != u'\r' && text[ende] != u'\n')
            ++ende;
        Zeile z;
        z.text = text.mid(anfang, ende - anfang);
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

void TVersorgungsDatei::MindestensSpalten(int zeile, int anzahl) const
{
    const int vorhanden = int(Felder(zeile).size());
    if (vorhanden < anzahl)
        Formatfehler(zeile, QStringLiteral("%1 Spalten statt mindestens %2.")
                                .arg(QString::number(vorhanden), QString::number(anzahl)));
}
