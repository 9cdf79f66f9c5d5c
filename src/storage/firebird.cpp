#include "storage/firebird.h"

#include "storage/datenbankfehler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include "storage/transaktion.h"

#include <ibase.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <csignal>
#include <limits>
#include <unistd.h>
#include <vector>

namespace {

QString statusText(const ISC_STATUS *status)
{
    QStringList teile;
    char puffer[1024];
    const ISC_STATUS *p = status;
    while (fb_interpret(puffer, sizeof puffer, &p) > 0)
        teile.append(QString::fromUtf8(puffer).trimmed());
    return teile.join(QStringLiteral(" - "));
}

// Ist der Fehler "Datei kann nicht geöffnet werden, weil sie fehlt"? Eingebettet steht der
// Betriebssystemfehler im Statusvektor; vom Server kommt er nur als Text, dann zählt der Öffnungsfehler.
bool dateiFehlt(const ISC_STATUS *status)
{
    bool oeffnenFehlgeschlagen = false;
    int osFehler = -1;
    for (int i = 0; i < ISC_STATUS_LENGTH - 1 && status[i] != isc_arg_end;) {
        const ISC_STATUS art = status[i];
        if (art == isc_arg_gds && status[i + 1] == isc_io_open_err)
            oeffnenFehlgeschlagen = true;
        if (art == isc_arg_unix)
            osFehler = int(status[i + 1]);
        i += art == isc_arg_cstring ? 3 : 2;
    }
    return oeffnenFehlgeschlagen && (osFehler < 0 || osFehler == ENOENT);
}

void dpbText(QByteArray &dpb, char kennung, const QByteArray &wert)
{
    dpb.append(kennung);
    dpb.append(char(qMin<qsizetype>(wert.size(), 255)));
    dpb.append(wert.left(255));
}

// Ordnet den Statusvektor eines gescheiterten Verbindungsversuchs ein.
TFirebird::TAnmeldefehler fehlerArt(const ISC_STATUS *status)
{
    using A = TFirebird::TAnmeldefehler;
    if (dateiFehlt(status))
        return A::DateiFehlt;
    bool leseFehler = false;
    bool osFehler = false;
    A art = A::Sonstiger;
    for (int i = 0; i < ISC_STATUS_LENGTH - 1 && status[i] != isc_arg_end;) {
        const ISC_STATUS a = status[i];
        if (a == isc_arg_gds) {
            switch (status[i + 1]) {
            case isc_bad_db_format:
            case isc_badodsver:
            case isc_wrong_ods:
            case isc_db_corrupt:
                return A::Unbrauchbar;
            case isc_io_read_err:
                leseFehler = true;
                break;
            case isc_io_error:
                // Gleich danach steht die Operation; eine zu kurze oder unlesbare Datei scheitert beim Lesen.
                if (i + 3 < ISC_STATUS_LENGTH && status[i + 2] == isc_arg_string
                    && std::strcmp(reinterpret_cast<const char *>(status[i + 3]), "read") == 0)
                    leseFehler = true;
                break;
            case isc_already_opened:
            case isc_lock_timeout:
            case isc_lock_conflict:
            case isc_lock_dir_access:
                return A::InBenutzung;
            case isc_login:
                return A::Anmeldung;
            case isc_network_error:
            case isc_net_connect_err:
            case isc_unavailable:
                art = A::Netzwerk;
                break;
            case isc_no_priv:
                art = A::Rechte;
                break;
            default:
                break;
            }
        }
        if (a == isc_arg_unix)
            osFehler = true;
        i += a == isc_arg_cstring ? 3 : 2;
    }
    // Ein Lesefehler mit Fehler des Betriebssystems (Verzeichnis, Rechte) liegt nicht am Inhalt der Datei.
    return leseFehler && !osFehler ? A::Unbrauchbar : art;
}

QString anmeldeMeldung(TFirebird::TAnmeldefehler art, const TVerbindungsAngaben &angaben, const QString &detail)
{
    using A = TFirebird::TAnmeldefehler;
    QString satz;
    switch (art) {
    case A::Keiner: return QString();
    case A::DateiFehlt: satz = QStringLiteral("Die Datenbank \"%1\" ist nicht vorhanden."); break;
    case A::Unbrauchbar: satz = QStringLiteral("Die Datei \"%1\" ist keine brauchbare Kamvero-Datenbank."); break;
    case A::Anmeldung: satz = QStringLiteral("Benutzername oder Passwort für die Datenbank \"%1\" stimmen nicht."); break;
    case A::Netzwerk: satz = QStringLiteral("Der Datenbankserver für \"%1\" ist nicht erreichbar."); break;
    case A::InBenutzung: satz = QStringLiteral("Die Datenbank \"%1\" wird gerade von einem anderen Programm benutzt."); break;
    case A::Rechte: satz = QStringLiteral("Für die Datenbank \"%1\" fehlt die Berechtigung zum Lesen und Schreiben."); break;
    case A::Sonstiger: satz = QStringLiteral("Die Datenbank \"%1\" konnte nicht geöffnet werden."); break;
    }
    satz = satz.arg(angaben.Ziel());
    if (!detail.isEmpty())
        satz += QStringLiteral("\n(Einzelheiten: %1)").arg(detail);
    return satz;
}

QByteArray anmeldeDpb(const TVerbindungsAngaben &angaben)
{
    QByteArray dpb(1, char(isc_dpb_version1));
    dpbText(dpb, isc_dpb_user_name, angaben.Benutzer.toUtf8());
    dpbText(dpb, isc_dpb_password, angaben.Passwort.toUtf8());
    return dpb;
}

} // namespace

QString TVerbindungsAngaben::Ziel() const
{
    if (Lokal)
        return Datenbank;
    QString ziel = Server;
    if (!Port.isEmpty())
        ziel += u'/' + Port;
    return ziel + u':' + Datenbank;
}

namespace {

// Der Sperrordner dieses Prozesses; wird beim Beenden entfernt.
QString &eigenerSperrordner()
{
    static QString ordner;
    return ordner;
}

void sperrordnerEntfernen()
{
    if (!eigenerSperrordner().isEmpty())
        QDir(eigenerSperrordner()).removeRecursively();
}

} // namespace

void TFirebird::UmgebungVorbereiten()
{
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        return;
    // Die eingebettete Engine arbeitet im Modus Super und sperrt die Datenbankdatei selbst: ein zweiter
    // Prozess bekommt die deutsche Meldung, dass die Datenbank belegt ist. Ihre gemeinsamen Speicherbereiche
    // (Benutzerzuordnung, Ablaufverfolgung) legt sie in FIREBIRD_LOCK ab; ein Prozess, der mitten darin
    // abgebrochen wird, hinterlässt dort eine gehaltene Sperre, an der jeder spätere Prozess hängen bliebe.
    // Darum hat jeder Prozess seinen eigenen Unterordner im Ordner des Benutzers; Reste beendeter Prozesse
    // werden beim nächsten Start entfernt.
    const QString dir = QDir::tempPath() + QStringLiteral("/kamvero-firebird-") + QString::number(getuid());
    QDir().mkpath(dir);
    if (QFileInfo(dir).ownerId() != getuid())
        throw TDatenbankFehler(QStringLiteral("Der Ordner \"%1\" gehört einem anderen Benutzer.").arg(dir));
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QStringList reste = QDir(dir).entryList({QStringLiteral("p*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &rest : reste) {
        bool ok = false;
        const qint64 pid = QStringView(rest).mid(1).toLongLong(&ok);
        if (ok && pid > 0 && pid != getpid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            QDir(dir + u'/' + rest).removeRecursively();
    }
    const QString eigener = dir + QStringLiteral("/p") + QString::number(getpid());
    QDir(eigener).removeRecursively();
    QDir().mkpath(eigener);
    QFile::setPermissions(eigener, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    eigenerSperrordner() = eigener;
    std::atexit(sperrordnerEntfernen);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(eigener));
}

// Meldet sich an und gleich wieder ab; false mit dem Status der Engine, wenn die Anmeldung scheitert.
static bool probeAnmeldung(const TVerbindungsAngaben &angaben, ISC_STATUS *status)
{
    const QByteArray dpb = anmeldeDpb(angaben);
    const QByteArray ziel = angaben.Ziel().toUtf8();
    isc_db_handle db = 0;
    if (isc_attach_database(status, short(ziel.size()), ziel.constData(), &db, short(dpb.size()), dpb.constData()) != 0)
        return false;
    isc_detach_database(status, &db);
    return true;
}

bool TFirebird::DatenbankVorhanden(const TVerbindungsAngaben &angaben)
{
    if (angaben.Lokal)
        return QFileInfo::exists(angaben.Datenbank);

    // Auf dem Server lässt sich nur durch einen Verbindungsversuch feststellen, ob die Datei da ist.
    ISC_STATUS_ARRAY status{};
    if (probeAnmeldung(angaben, status))
        return true;
    const TAnmeldefehler art = fehlerArt(status);
    if (art == TAnmeldefehler::DateiFehlt)
        return false;
    if (art == TAnmeldefehler::Unbrauchbar)
        throw TDatenbankUnbrauchbar(angaben.Ziel(), QString(), statusText(status));
    throw TDatenbankFehler(anmeldeMeldung(art, angaben, statusText(status)));
}

TFirebird::TAnmeldefehler TFirebird::AnmeldungPruefen(const TVerbindungsAngaben &angaben, QString &meldung)
{
    UmgebungVorbereiten();
    ISC_STATUS_ARRAY status{};
    if (probeAnmeldung(angaben, status)) {
        meldung.clear();
        return TAnmeldefehler::Keiner;
    }
    const TAnmeldefehler art = fehlerArt(status);
    meldung = anmeldeMeldung(art, angaben, statusText(status));
    return art;
}

QString TFirebird::SchreibfehlerText(const QString &engineText)
{
    const auto enthaelt = [&engineText](const char16_t *t) {
        return engineText.contains(QString::fromUtf16(t), Qt::CaseInsensitive);
    };
    if (enthaelt(u"string right truncation") || enthaelt(u"string truncation"))
        return QStringLiteral("Ein Text ist länger, als das Feld der Datenbank fassen kann.");
    if (enthaelt(u"numeric overflow") || enthaelt(u"numeric value is out of range"))
        return QStringLiteral("Eine Zahl ist zu groß für das Feld der Datenbank.");
    if (enthaelt(u"violation of PRIMARY or UNIQUE KEY") || enthaelt(u"attempt to store duplicate value"))
        return QStringLiteral("Der Datensatz ist schon vorhanden (ein anderer Benutzer hat ihn eben angelegt).");
    if (enthaelt(u"update conflicts with concurrent update") || enthaelt(u"deadlock") || enthaelt(u"lock conflict"))
        return QStringLiteral("Ein anderer Benutzer ändert dieselben Daten gerade.");
    return QString();
}

bool TFirebird::IstKonflikt(const QString &engineText)
{
    for (const char16_t *t : {u"violation of PRIMARY or UNIQUE KEY", u"attempt to store duplicate value",
                              u"update conflicts with concurrent update", u"deadlock", u"lock conflict"})
        if (engineText.contains(QString::fromUtf16(t), Qt::CaseInsensitive))
            return true;
    return false;
}

QSqlQuery TFirebird::Ausfuehren(const QSqlDatabase &db, const QString &sql, const QVariantList &parameter,
                                const QString &was)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw TDatenbankFehler(was + QStringLiteral(": ") + q.lastError().text());
    for (const QVariant &p : parameter)
        q.addBindValue(p);
    if (!q.exec())
        SchreibfehlerWerfen(was, q.lastError().text());
    return q;
}

void TFirebird::SchreibfehlerWerfen(const QString &was, const QString &engineText)
{
    const QString satz = SchreibfehlerText(engineText);
    const QString meldung = satz.isEmpty() ? was + QStringLiteral(": ") + engineText
                                           : was + QStringLiteral(": ") + satz + QStringLiteral("\n(Einzelheiten: %1)").arg(engineText);
    if (IstKonflikt(engineText))
        throw TDatenbankKonflikt(meldung);
    throw TDatenbankFehler(meldung);
}

void TFirebird::DatenbankAnlegen(const TVerbindungsAngaben &angaben)
{
    if (angaben.Lokal)
        QDir().mkpath(QFileInfo(angaben.Datenbank).absolutePath());
    const QString sql = QStringLiteral("CREATE DATABASE '%1' USER '%2' PASSWORD '%3' PAGE_SIZE 8192 DEFAULT CHARACTER SET %4")
                            .arg(Literal(angaben.Ziel()), Literal(angaben.Benutzer), Literal(angaben.Passwort),
                                 angaben.Zeichensatz.isEmpty() ? QStringLiteral("UTF8") : angaben.Zeichensatz);
    const QByteArray text = sql.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, text.constData(), SQL_DIALECT_V6, nullptr) != 0)
        throw TDatenbankFehler(QStringLiteral("Die Datenbank \"%1\" konnte nicht angelegt werden: %2")
                                   .arg(angaben.Ziel(), statusText(status)));
    isc_detach_database(status, &db);
}

void TFirebird::AngabenPruefen(const TVerbindungsAngaben &angaben)
{
    if (angaben.Datenbank.isEmpty())
        throw TDatenbankFehler(QStringLiteral("Keine Datenbank konfiguriert!!"));
    if (!angaben.Lokal && angaben.Server.isEmpty())
        throw TDatenbankFehler(QStringLiteral("Kein Datenbankserver konfiguriert."));
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE")))
        throw TDatenbankFehler(QStringLiteral("Der Firebird-Datenbanktreiber (QIBASE) ist nicht installiert."));
}

QSqlDatabase TFirebird::Oeffnen(const TVerbindungsAngaben &angaben, const QString &verbindungsName)
{
    UmgebungVorbereiten();
    AngabenPruefen(angaben);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), verbindungsName);
    db.setDatabaseName(angaben.Ziel());
    db.setUserName(angaben.Benutzer);
    db.setPassword(angaben.Passwort);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=") +
                         (angaben.Zeichensatz.isEmpty() ? QStringLiteral("UTF8") : angaben.Zeichensatz));
    if (!db.open()) {
        const QString fehler = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(verbindungsName);
        // Der Grund kommt aus einem eigenen Verbindungsversuch, der die Fehlercodes der Engine liefert.
        QString meldung;
        const TAnmeldefehler art = AnmeldungPruefen(angaben, meldung);
        if (art == TAnmeldefehler::Unbrauchbar)
            throw TDatenbankUnbrauchbar(angaben.Ziel(), angaben.Lokal ? angaben.Datenbank : QString(), fehler);
        if (art == TAnmeldefehler::Keiner)
            meldung = anmeldeMeldung(TAnmeldefehler::Sonstiger, angaben, fehler);
        throw TDatenbankFehler(meldung);
    }
    return db;
}

void TFirebird::Schliessen(const QString &verbindungsName)
{
    {
        QSqlDatabase db = QSqlDatabase::database(verbindungsName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(verbindungsName);
}

QStringList TFirebird::Benutzertabellen(const QSqlDatabase &db)
{
    return db.tables(QSql::Tables);
}

QString TFirebird::Literal(const QString &text)
{
    QString r = text;
    r.replace(u'\'', QStringLiteral("''"));
    return r;
}

// ---- Direktes Schreiben über die Client-API ----

namespace {

// Eine Parameterbeschreibung (XSQLDA) mit eigenen Puffern.
struct Parameterblock
{
    std::vector<char> speicher;
    std::vector<std::vector<char>> puffer;
    std::vector<short> nullanzeiger;

    XSQLDA *da() { return reinterpret_cast<XSQLDA *>(speicher.data()); }

    void anlegen(int anzahl)
    {
        speicher.assign(XSQLDA_LENGTH(qMax(anzahl, 1)), 0);
        da()->version = SQLDA_VERSION1;
        da()->sqln = short(qMax(anzahl, 1));
    }

    // Puffer nach der Beschreibung der Engine; false bei Typen, die hier nicht geschrieben werden.
    bool puffernAnlegen()
    {
        XSQLDA *x = da();
        puffer.assign(size_t(x->sqld), {});
        nullanzeiger.assign(size_t(x->sqld), 0);
        for (int i = 0; i < x->sqld; ++i) {
            XSQLVAR &v = x->sqlvar[i];
            const int typ = v.sqltype & ~1;
            switch (typ) {
            case SQL_VARYING: puffer[size_t(i)].resize(size_t(v.sqllen) + 2); break;
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64:
                if (v.sqlscale != 0)
                    return false;
                puffer[size_t(i)].resize(size_t(v.sqllen));
                break;
            case SQL_DOUBLE:
            case SQL_FLOAT: puffer[size_t(i)].resize(size_t(v.sqllen)); break;
            case SQL_BLOB:
                // Nur Text (Notizen); andere Blobs bleiben dem Weg über Qt.
                if (v.sqlsubtype != 1)
                    return false;
                puffer[size_t(i)].resize(sizeof(ISC_QUAD));
                break;
            default: return false;
            }
            v.sqldata = puffer[size_t(i)].data();
            v.sqlind = &nullanzeiger[size_t(i)];
            v.sqltype = short(typ | 1);
        }
        return true;
    }
};

template <typename Ganz>
bool ganzSchreiben(char *ziel, qint64 wert)
{
    if (wert < std::numeric_limits<Ganz>::min() || wert > std::numeric_limits<Ganz>::max())
        return false;
    const Ganz g = Ganz(wert);
    std::memcpy(ziel, &g, sizeof g);
    return true;
}

} // namespace

struct TFirebird::TDirektSchreiben::Daten
{
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    isc_stmt_handle anweisung = 0;
    Parameterblock eingabe;
    QString fehlertext;
    ISC_STATUS_ARRAY status{};

    [[noreturn]] void fehler(const QString &zusatz = QString())
    {
        if (zusatz.isEmpty())
            TFirebird::SchreibfehlerWerfen(fehlertext, statusText(status));
        throw TDatenbankFehler(fehlertext + QStringLiteral(": ") + zusatz);
    }
};

bool TFirebird::TDirektSchreiben::Moeglich(const QSqlDatabase &db)
{
    if (!db.isOpen() || db.driverName() != QStringLiteral("QIBASE") || TTransaktion::InTransaktion(db))
        return false;
    if (!db.connectOptions().contains(QStringLiteral("LC_CTYPE=UTF8"), Qt::CaseInsensitive))
        return false;
    const QVariant h = db.driver()->handle();
    return h.isValid() && h.metaType().sizeOf() == int(sizeof(isc_db_handle));
}

TFirebird::TDirektSchreiben::TDirektSchreiben(const QSqlDatabase &db, const QString &fehlertext)
    : d(std::make_unique<Daten>())
{
    d->fehlertext = fehlertext;
    const QVariant h = db.driver()->handle();
    std::memcpy(&d->db, h.constData(), sizeof d->db);
    if (isc_start_transaction(d->status, &d->tr, 1, &d->db, 0, nullptr))
        d->fehler();
}

TFirebird::TDirektSchreiben::~TDirektSchreiben()
{
    ISC_STATUS_ARRAY status{};
    if (d->anweisung)
        isc_dsql_free_statement(status, &d->anweisung, DSQL_drop);
    if (d->tr)
        isc_rollback_transaction(status, &d->tr);
}

bool TFirebird::TDirektSchreiben::Vorbereiten(const QString &sql)
{
    if (d->anweisung == 0 && isc_dsql_allocate_statement(d->status, &d->db, &d->anweisung))
        d->fehler();
    const QByteArray text = sql.toUtf8();
    if (isc_dsql_prepare(d->status, &d->tr, &d->anweisung, 0, text.constData(), SQL_DIALECT_V6, nullptr))
        d->fehler();
    d->eingabe.anlegen(1);
    if (isc_dsql_describe_bind(d->status, &d->anweisung, 1, d->eingabe.da()))
        d->fehler();
    if (d->eingabe.da()->sqld > d->eingabe.da()->sqln) {
        const int n = d->eingabe.da()->sqld;
        d->eingabe.anlegen(n);
        if (isc_dsql_describe_bind(d->status, &d->anweisung, 1, d->eingabe.da()))
            d->fehler();
    }
    return d->eingabe.puffernAnlegen();
}

void TFirebird::TDirektSchreiben::Binden(int i, const QVariant &wert)
{
    XSQLDA *x = d->eingabe.da();
    if (i < 0 || i >= x->sqld)
        d->fehler(QStringLiteral("Parameter %1 gibt es nicht.").arg(i + 1));
    XSQLVAR &v = x->sqlvar[i];
    if (wert.isNull()) {
        *v.sqlind = -1;
        return;
    }
    *v.sqlind = 0;
    bool ok = true;
    switch (v.sqltype & ~1) {
    case SQL_VARYING: {
        const QByteArray utf8 = wert.toString().toUtf8();
        // Die Engine prüft die Länge in Zeichen; mehr Bytes, als die Spalte überhaupt fassen kann, gehen nicht durch.
        if (utf8.size() > v.sqllen)
            d->fehler(QStringLiteral("Text zu lang (höchstens %1 Bytes): \"%2\"").arg(v.sqllen).arg(wert.toString().left(40)));
        const short laenge = short(utf8.size());
        std::memcpy(v.sqldata, &laenge, sizeof laenge);
        std::memcpy(v.sqldata + sizeof laenge, utf8.constData(), size_t(laenge));
        break;
    }
    case SQL_SHORT: ok = ganzSchreiben<short>(v.sqldata, wert.toLongLong()); break;
    case SQL_LONG: ok = ganzSchreiben<ISC_LONG>(v.sqldata, wert.toLongLong()); break;
    case SQL_INT64: ok = ganzSchreiben<ISC_INT64>(v.sqldata, wert.toLongLong()); break;
    case SQL_DOUBLE: {
        const double w = wert.toDouble();
        std::memcpy(v.sqldata, &w, sizeof w);
        break;
    }
    case SQL_FLOAT: {
        const float w = float(wert.toDouble());
        std::memcpy(v.sqldata, &w, sizeof w);
        break;
    }
    case SQL_BLOB: {
        // Text in einen neuen Blob derselben Transaktion, in Segmenten.
        const QByteArray utf8 = wert.toString().toUtf8();
        isc_blob_handle blob = 0;
        ISC_QUAD kennung{};
        if (isc_create_blob2(d->status, &d->db, &d->tr, &blob, &kennung, 0, nullptr))
            d->fehler();
        for (qsizetype pos = 0; pos < utf8.size(); pos += 32767) {
            const auto n = static_cast<unsigned short>(qMin<qsizetype>(32767, utf8.size() - pos));
            if (isc_put_segment(d->status, &blob, n, utf8.constData() + pos)) {
                ISC_STATUS_ARRAY s{};
                isc_cancel_blob(s, &blob);
                d->fehler();
            }
        }
        if (isc_close_blob(d->status, &blob))
            d->fehler();
        std::memcpy(v.sqldata, &kennung, sizeof kennung);
        break;
    }
    default: ok = false;
    }
    if (!ok)
        d->fehler(QStringLiteral("Zahl außerhalb des Wertebereichs der Spalte: %1").arg(wert.toString()));
}

void TFirebird::TDirektSchreiben::Ausfuehren()
{
    if (isc_dsql_execute(d->status, &d->tr, &d->anweisung, SQL_DIALECT_V6, d->eingabe.da()))
        d->fehler();
}

namespace {

// Zahl der eingefügten, geänderten und gelöschten Zeilen der zuletzt ausgeführten Anweisung.
qint64 geaenderteZeilen(isc_stmt_handle *anweisung)
{
    const char frage[] = {isc_info_sql_records};
    char antwort[64] = {};
    ISC_STATUS_ARRAY status{};
    if (isc_dsql_sql_info(status, anweisung, sizeof frage, frage, sizeof antwort, antwort) || antwort[0] != isc_info_sql_records)
        return 0;
    const char *p = antwort + 3;
    const char *ende = antwort + sizeof antwort;
    qint64 summe = 0;
    while (p < ende && *p != isc_info_end) {
        const char art = *p++;
        if (p + 2 > ende)
            break;
        const short laenge = short(isc_vax_integer(p, 2));
        p += 2;
        if (laenge < 0 || p + laenge > ende)
            break;
        const qint64 wert = isc_vax_integer(p, laenge);
        p += laenge;
        if (art == isc_info_req_insert_count || art == isc_info_req_update_count || art == isc_info_req_delete_count)
            summe += wert;
    }
    return summe;
}

} // namespace

qint64 TFirebird::TDirektSchreiben::Ausfuehren(const QString &sql, const QVariantList &parameter)
{
    // Eigene Anweisung, damit die vorbereitete erhalten bleibt.
    isc_stmt_handle a = 0;
    if (isc_dsql_allocate_statement(d->status, &d->db, &a))
        d->fehler();
    Parameterblock p;
    p.anlegen(int(parameter.size()));
    const QByteArray text = sql.toUtf8();
    bool ok = isc_dsql_prepare(d->status, &d->tr, &a, 0, text.constData(), SQL_DIALECT_V6, nullptr) == 0 &&
              isc_dsql_describe_bind(d->status, &a, 1, p.da()) == 0;
    if (ok && (p.da()->sqld != parameter.size() || !p.puffernAnlegen()))
        ok = false;
    qint64 zeilen = 0;
    if (ok) {
        std::swap(d->eingabe, p);
        std::swap(d->anweisung, a);
        try {
            for (int i = 0; i < parameter.size(); ++i)
                Binden(i, parameter[i]);
            Ausfuehren();
            zeilen = geaenderteZeilen(&d->anweisung);
        } catch (...) {
            std::swap(d->eingabe, p);
            std::swap(d->anweisung, a);
            ISC_STATUS_ARRAY s{};
            isc_dsql_free_statement(s, &a, DSQL_drop);
            throw;
        }
        std::swap(d->eingabe, p);
        std::swap(d->anweisung, a);
    }
    ISC_STATUS_ARRAY s{};
    const QString meldung = ok ? QString() : statusText(d->status);
    isc_dsql_free_statement(s, &a, DSQL_drop);
    if (!ok)
        d->fehler(meldung.isEmpty() ? QStringLiteral("Anweisung konnte nicht vorbereitet werden.") : meldung);
    return zeilen;
}

void TFirebird::TDirektSchreiben::Commit()
{
    if (d->anweisung) {
        ISC_STATUS_ARRAY s{};
        isc_dsql_free_statement(s, &d->anweisung, DSQL_drop);
        d->anweisung = 0;
    }
    if (isc_commit_transaction(d->status, &d->tr))
        d->fehler();
    d->tr = 0;
}
