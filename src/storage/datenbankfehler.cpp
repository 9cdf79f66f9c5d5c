#include "storage/datenbankfehler.h"

TDatenbankFehler::TDatenbankFehler(const QString &meldung)
    : m_meldung(meldung), m_utf8(meldung.toUtf8())
{
}

TProgrammdateienFehler::TProgrammdateienFehler()
    : TDatenbankFehler(Text())
{
}

QString TProgrammdateienFehler::Text()
{
    return QStringLiteral("Fehler in Programmdateien. Programm wird beendet.");
}

TDatenbankUnbrauchbar::TDatenbankUnbrauchbar(const QString &ziel, const QString &datei, const QString &detail)
    : TDatenbankFehler(QStringLiteral("Die Datei \"%1\" ist keine brauchbare Kamvero-Datenbank.").arg(ziel)
                       + (detail.isEmpty() ? QString() : QStringLiteral("\n(Einzelheiten: %1)").arg(detail))),
      m_datei(datei)
{
}
