#include "backup/sicherungsquelle.h"

#include "backup/dmsicherung.h"
#include "backup/zipdatei.h"
#include "core/formatfehler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

QString mib(qint64 bytes)
{
    return QString::number(bytes / (1024 * 1024));
}

} // namespace

QStringList TSpeicherQuelle::Namen() const
{
    QStringList r;
    for (const TSicherungsDatei &d : m_dateien)
        r.append(d.Name);
    return r;
}

TByteQuelle TSpeicherQuelle::Oeffnen(const QString &name)
{
    const auto it = std::find_if(m_dateien.begin(), m_dateien.end(), [&](const TSicherungsDatei &d) { return d.Name == name; });
    if (it == m_dateien.end())
        throw TFormatFehler(QString(), 0, QStringLiteral("Die Datei %1 fehlt.").arg(name));
    if (it->Inhalt.size() > TDMSicherung::MaxDateiGroesse)
        throw TFormatFehler(QString(), 0, QStringLiteral("Die Datei %1 ist zu groß.").arg(name));
    const QByteArray inhalt = it->Inhalt;
    auto pos = std::make_shared<qsizetype>(0);
    return [inhalt, pos](char *puffer, qint64 groesse) {
        const qsizetype n = qMin(qsizetype(groesse), inhalt.size() - *pos);
        std::copy_n(inhalt.constData() + *pos, n, puffer);
        *pos += n;
        return qint64(n);
    };
}

QStringList TOrdnerQuelle::Namen() const
{
    return QDir(m_verzeichnis).entryList(QDir::Files);
}

TByteQuelle TOrdnerQuelle::Oeffnen(const QString &name)
{
    const QFileInfo info(QDir(m_verzeichnis).filePath(name));
    if (info.size() > TDMSicherung::MaxDateiGroesse)
        throw TFormatFehler(QString(), 0, QStringLiteral("Die Datei %1 ist zu groß.").arg(name));
    auto datei = std::make_shared<QFile>(info.filePath());
    if (!datei->open(QIODevice::ReadOnly))
        throw TFormatFehler(QString(), 0, QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(name));
    auto gelesen = std::make_shared<qint64>(0);
    return [datei, gelesen, name](char *puffer, qint64 groesse) {
        const qint64 n = datei->read(puffer, groesse);
        if (n < 0)
            throw TFormatFehler(QString(), 0, QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(name));
        *gelesen += n;
        // Die Datei kann seit dem Blick auf ihre Größe gewachsen sein.
        if (*gelesen > TDMSicherung::MaxDateiGroesse)
            throw TFormatFehler(QString(), 0, QStringLiteral("Die Datei %1 ist zu groß.").arg(name));
        return n;
    };
}

TZipQuelle::TZipQuelle(TZipLeser &zip)
    : m_zip(zip)
{
    for (int i = 0; i < m_zip.Anzahl(); ++i)
        m_index.emplace(m_zip.Name(i), i);
}

QStringList TZipQuelle::Namen() const
{
    QStringList r;
    for (int i = 0; i < m_zip.Anzahl(); ++i)
        r.append(m_zip.Name(i));
    return r;
}

TByteQuelle TZipQuelle::Oeffnen(const QString &name)
{
    const auto nichtLesbar = [name](const QString &grund) {
        return TFormatFehler(QString(), 0,
                             QStringLiteral("Der Eintrag \"%1\" kann nicht gelesen werden (%2; je Tabelle höchstens %3 MiB).")
                                 .arg(name, grund, mib(TDMSicherung::MaxDateiGroesse)));
    };
    const auto it = m_index.find(name);
    if (it == m_index.end())
        throw TFormatFehler(QString(), 0, QStringLiteral("Die Datei %1 fehlt.").arg(name));
    const qint64 angegeben = m_zip.Groesse(it->second);
    if (angegeben > TDMSicherung::MaxDateiGroesse)
        throw nichtLesbar(QStringLiteral("Eintrag zu groß"));
    std::shared_ptr<TZipLeser::TStrom> strom(m_zip.Oeffne(it->second).release());
    if (!strom)
        throw nichtLesbar(m_zip.Fehler());
    // Die Größe im Verzeichnis kann lügen: gezählt wird, was ausgepackt wird. Zur Summe der Sicherung
    // zählt jedes Byte eines Eintrags einmal, auch wenn er mehrmals gelesen wird.
    auto gelesen = std::make_shared<qint64>(0);
    return [this, strom, gelesen, name, nichtLesbar](char *puffer, qint64 groesse) {
        const qint64 n = strom->Lies(puffer, groesse);
        if (n < 0)
            throw nichtLesbar(strom->Fehler());
        *gelesen += n;
        if (*gelesen > TDMSicherung::MaxDateiGroesse)
            throw nichtLesbar(QStringLiteral("Eintrag zu groß"));
        qint64 &gezaehlt = m_gezaehlt[name];
        if (*gelesen > gezaehlt) {
            m_summe += *gelesen - gezaehlt;
            gezaehlt = *gelesen;
            if (m_summe > TDMSicherung::MaxSicherungsGroesse)
                throw TFormatFehler(QString(), 0, QStringLiteral("Die Sicherung ist zu groß."));
        }
        return n;
    };
}
