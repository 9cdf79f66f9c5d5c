#include "ui/widgets/gitterlage.h"

#include <QSettings>

TGitterLage &TGitterLage::Instanz()
{
    static TGitterLage lage;
    return lage;
}

void TGitterLage::SetDatei(const QString &datei)
{
    m_datei = datei;
    m_werte.clear();
    m_geladen = false;
}

QString TGitterLage::schluessel(const QString &formular, const QString &spalte, const QString &art) const
{
    // Kopftexte enthalten ";" und Leerzeichen: als Schlüssel einer INI-Datei werden sie kodiert.
    return QStringLiteral("Gitter_%1/%2_%3")
        .arg(QString::fromLatin1(formular.toUtf8().toHex()), QString::fromLatin1(spalte.toUtf8().toHex()), art);
}

QString TGitterLage::wert(const QString &schluessel) const
{
    if (!m_geladen) {
        m_geladen = true;
        if (!m_datei.isEmpty()) {
            QSettings ini(m_datei, QSettings::IniFormat);
            for (const QString &k : ini.allKeys())
                if (k.startsWith(QStringLiteral("Gitter_")) || k.startsWith(QStringLiteral("Fragen/")))
                    m_werte[k] = ini.value(k).toString();
        }
    }
    auto it = m_werte.find(schluessel);
    return it == m_werte.end() ? QString() : it->second;
}

void TGitterLage::setWert(const QString &schluessel, const QString &w)
{
    wert(schluessel); // lädt die Datei einmal
    m_werte[schluessel] = w;
    if (m_datei.isEmpty())
        return;
    QSettings ini(m_datei, QSettings::IniFormat);
    if (w.isEmpty())
        ini.remove(schluessel);
    else
        ini.setValue(schluessel, w);
}

void TGitterLage::entfernen(const QString &praefix)
{
    wert(QString());
    for (auto it = m_werte.begin(); it != m_werte.end();)
        it = it->first.startsWith(praefix) ? m_werte.erase(it) : std::next(it);
    if (m_datei.isEmpty())
        return;
    QSettings ini(m_datei, QSettings::IniFormat);
    ini.remove(praefix.chopped(1));
}

std::optional<int> TGitterLage::Breite(const QString &formular, const QString &spalte) const
{
    bool ok = false;
    const int b = wert(schluessel(formular, spalte, QStringLiteral("Breite"))).toInt(&ok);
    if (!ok || b <= 0)
        return std::nullopt;
    return b;
}

void TGitterLage::SetBreite(const QString &formular, const QString &spalte, int breite)
{
    setWert(schluessel(formular, spalte, QStringLiteral("Breite")), breite > 0 ? QString::number(breite) : QString());
}

bool TGitterLage::Ausgeblendet(const QString &formular, const QString &spalte) const
{
    return wert(schluessel(formular, spalte, QStringLiteral("Aus"))) == QStringLiteral("1");
}

void TGitterLage::SetAusgeblendet(const QString &formular, const QString &spalte, bool aus)
{
    setWert(schluessel(formular, spalte, QStringLiteral("Aus")), aus ? QStringLiteral("1") : QString());
}

void TGitterLage::Zuruecksetzen(const QString &formular)
{
    entfernen(QStringLiteral("Gitter_%1/").arg(QString::fromLatin1(formular.toUtf8().toHex())));
}

bool TGitterLage::LoeschenFragen() const
{
    return wert(QStringLiteral("Fragen/LoeschenFragen")) != QStringLiteral("0");
}

void TGitterLage::SetLoeschenFragen(bool fragen)
{
    setWert(QStringLiteral("Fragen/LoeschenFragen"), fragen ? QString() : QStringLiteral("0"));
}
