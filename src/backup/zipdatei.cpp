#include "backup/zipdatei.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <limits>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <unistd.h>
#endif

namespace {

QString libzipFehler(zip_t *z)
{
    return z ? QString::fromLocal8Bit(zip_strerror(z)) : QString();
}

QString oeffnenFehler(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString t = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return t;
}

} // namespace

namespace {

const QString &teilKennung()
{
    static const QString s = QStringLiteral(".kamvero-teil-");
    return s;
}

bool prozessLaeuft(qint64 pid)
{
#ifdef Q_OS_UNIX
    return pid > 0 && pid != QCoreApplication::applicationPid() && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH);
#else
    Q_UNUSED(pid)
    return false;
#endif
}

// Bringt den Inhalt einer geschriebenen Datei auf die Platte.
bool aufPlatte(QFile &f)
{
    if (!f.flush())
        return false;
#ifdef Q_OS_UNIX
    return ::fsync(f.handle()) == 0;
#else
    return true;
#endif
}

} // namespace

TZipSchreiber::~TZipSchreiber()
{
    Verwerfen();
}

bool TZipSchreiber::fehler(const QString &was)
{
    m_fehler = was + QStringLiteral(" (") + libzipFehler(m_zip) + u')';
    return false;
}

QString TZipSchreiber::TeilName(const QString &datei)
{
    return datei + teilKennung() + QString::number(QCoreApplication::applicationPid());
}

int TZipSchreiber::VerwaisteTeileEntfernen(const QString &verzeichnis)
{
    const QDir dir(verzeichnis);
    int anzahl = 0;
    for (const QString &name : dir.entryList({u'*' + teilKennung() + u'*'}, QDir::Files | QDir::Hidden)) {
        const qsizetype p = name.lastIndexOf(teilKennung());
        bool ok = false;
        const qint64 pid = name.mid(p + teilKennung().size()).toLongLong(&ok);
        // Nur genau das eigene Muster: "<Name>.zip.kamvero-teil-<Zahl>".
        if (!ok || !name.left(p).endsWith(QStringLiteral(".zip")) || prozessLaeuft(pid))
            continue;
        if (QFile::remove(dir.filePath(name)))
            ++anzahl;
    }
    return anzahl;
}

bool TZipSchreiber::Oeffnen(const QString &datei)
{
    Verwerfen();
    if (QFileInfo::exists(datei)) {
        m_fehler = QStringLiteral("ZIP-Datei kann nicht angelegt werden (die Datei gibt es schon)");
        return false;
    }
    zip_error_t e;
    zip_error_init(&e);
    m_puffer = zip_source_buffer_create(nullptr, 0, 0, &e);
    if (m_puffer) {
        zip_source_keep(m_puffer); // bleibt nach zip_close lesbar
        m_zip = zip_open_from_source(m_puffer, ZIP_TRUNCATE, &e);
    }
    if (!m_zip) {
        m_fehler = QStringLiteral("ZIP-Datei kann nicht angelegt werden (") + QString::fromLocal8Bit(zip_error_strerror(&e)) + u')';
        zip_error_fini(&e);
        Verwerfen();
        return false;
    }
    zip_error_fini(&e);
    m_datei = datei;
    return true;
}

bool TZipSchreiber::Hinzufuegen(const QString &eintrag, const QByteArray &inhalt)
{
    if (!m_zip)
        return false;
    m_inhalte.push_back(inhalt);
    const QByteArray &daten = m_inhalte.back();
    zip_source_t *quelle = zip_source_buffer(m_zip, daten.constData(), zip_uint64_t(daten.size()), 0);
    if (!quelle)
        return fehler(QStringLiteral("Eintrag %1 kann nicht angelegt werden").arg(eintrag));
    const zip_int64_t index = zip_file_add(m_zip, eintrag.toUtf8().constData(), quelle, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(quelle);
        return fehler(QStringLiteral("Eintrag %1 kann nicht angelegt werden").arg(eintrag));
    }
    if (zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) != 0)
        return fehler(QStringLiteral("Eintrag %1 kann nicht komprimiert werden").arg(eintrag));
    return true;
}

bool TZipSchreiber::SetzeKommentar(const QString &kommentar)
{
    if (!m_zip)
        return false;
    const QByteArray k = kommentar.toUtf8();
    if (k.size() > 0xFFFF)
        return fehler(QStringLiteral("Kommentar zu lang"));
    if (zip_set_archive_comment(m_zip, k.constData(), zip_uint16_t(k.size())) != 0)
        return fehler(QStringLiteral("Kommentar kann nicht gesetzt werden"));
    return true;
}

bool TZipSchreiber::Schliessen()
{
    if (!m_zip)
        return false;
    if (zip_close(m_zip) != 0) {
        fehler(QStringLiteral("ZIP-Datei kann nicht geschrieben werden"));
        Verwerfen();
        return false;
    }
    m_zip = nullptr;
    m_inhalte.clear();

    // Das fertige Archiv aus dem Puffer lesen.
    QByteArray archiv;
    bool ok = zip_source_open(m_puffer) == 0;
    if (ok) {
        ok = zip_source_seek(m_puffer, 0, SEEK_END) == 0;
        const zip_int64_t groesse = ok ? zip_source_tell(m_puffer) : -1;
        ok = ok && groesse >= 0 && zip_source_seek(m_puffer, 0, SEEK_SET) == 0;
        if (ok) {
            archiv.resize(qsizetype(groesse));
            ok = zip_source_read(m_puffer, archiv.data(), zip_uint64_t(groesse)) == groesse;
        }
        zip_source_close(m_puffer);
    }
    zip_source_free(m_puffer);
    m_puffer = nullptr;
    if (!ok) {
        m_fehler = QStringLiteral("ZIP-Datei kann nicht geschrieben werden (Puffer)");
        return false;
    }

    // Teildatei schreiben, auf die Platte bringen, dann unter dem endgültigen Namen ablegen.
    const QString teil = TeilName(m_datei);
    QFile f(teil);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        m_fehler = QStringLiteral("ZIP-Datei kann nicht geschrieben werden (") + f.errorString() + u')';
        return false;
    }
    ok = f.write(archiv) == archiv.size() && aufPlatte(f);
    const QString grund = f.errorString();
    f.close();
    if (!ok || !QFile::rename(teil, m_datei)) {
        m_fehler = QStringLiteral("ZIP-Datei kann nicht geschrieben werden (") + (ok ? QStringLiteral("Umbenennen") : grund) + u')';
        QFile::remove(teil);
        return false;
    }
    return true;
}

void TZipSchreiber::Verwerfen()
{
    if (m_zip)
        zip_discard(m_zip);
    m_zip = nullptr;
    if (m_puffer)
        zip_source_free(m_puffer);
    m_puffer = nullptr;
    m_inhalte.clear();
}

TZipLeser::~TZipLeser()
{
    if (m_zip)
        zip_discard(m_zip);
}

bool TZipLeser::Oeffnen(const QString &datei)
{
    if (m_zip)
        zip_discard(m_zip);
    int code = 0;
    m_zip = zip_open(QFile::encodeName(datei).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!m_zip) {
        m_fehler = oeffnenFehler(code);
        return false;
    }
    return true;
}

QString TZipLeser::Kommentar() const
{
    if (!m_zip)
        return {};
    int laenge = 0;
    const char *k = zip_get_archive_comment(m_zip, &laenge, ZIP_FL_ENC_GUESS);
    return k && laenge > 0 ? QString::fromUtf8(k, laenge) : QString();
}

int TZipLeser::Anzahl() const
{
    if (!m_zip)
        return 0;
    const zip_int64_t n = zip_get_num_entries(m_zip, 0);
    return n < 0 ? 0 : int(qMin<zip_int64_t>(n, 1 << 30));
}

QString TZipLeser::Name(int index) const
{
    if (!m_zip)
        return {};
    const char *n = zip_get_name(m_zip, zip_uint64_t(index), ZIP_FL_ENC_GUESS);
    return n ? QString::fromUtf8(n) : QString();
}

qint64 TZipLeser::Groesse(int index) const
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (!m_zip || zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return -1;
    return st.size > zip_uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(st.size);
}

bool TZipLeser::IstDeflate(int index) const
{
    zip_stat_t st;
    zip_stat_init(&st);
    return m_zip && zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_COMP_METHOD) &&
           st.comp_method == ZIP_CM_DEFLATE;
}

TZipLeser::TStrom::~TStrom()
{
    if (m_datei)
        zip_fclose(m_datei);
}

qint64 TZipLeser::TStrom::Lies(char *puffer, qint64 groesse)
{
    const zip_int64_t n = zip_fread(m_datei, puffer, zip_uint64_t(groesse));
    if (n < 0)
        m_fehler = QString::fromLocal8Bit(zip_file_strerror(m_datei));
    return qint64(n);
}

std::unique_ptr<TZipLeser::TStrom> TZipLeser::Oeffne(int index)
{
    if (!m_zip)
        return nullptr;
    zip_file_t *f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!f) {
        m_fehler = libzipFehler(m_zip);
        return nullptr;
    }
    return std::unique_ptr<TStrom>(new TStrom(f));
}

bool TZipLeser::Lies(int index, qint64 maxGroesse, QByteArray &inhalt)
{
    inhalt.clear();
    if (!m_zip)
        return false;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0) {
        m_fehler = libzipFehler(m_zip);
        return false;
    }
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(maxGroesse)) {
        m_fehler = QStringLiteral("Eintrag zu groß");
        return false;
    }
    const std::unique_ptr<TStrom> strom = Oeffne(index);
    if (!strom)
        return false;
    // Die Größe im Verzeichnis kann lügen: höchstens maxGroesse Bytes lesen.
    char puffer[65536];
    for (;;) {
        const qint64 n = strom->Lies(puffer, sizeof puffer);
        if (n < 0) {
            m_fehler = strom->Fehler();
            inhalt.clear();
            return false;
        }
        if (n == 0)
            return true;
        if (inhalt.size() + n > maxGroesse) {
            m_fehler = QStringLiteral("Eintrag zu groß");
            inhalt.clear();
            return false;
        }
        inhalt.append(puffer, qsizetype(n));
    }
}
