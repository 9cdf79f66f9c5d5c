#include "ui/shell/hauptfenster.h"

#include "app/beispielbetrieb.h"
#include "app/datenbankbelegung.h"
#include "app/entwicklermodus.h"
#include "app/hilfedokumente.h"
#include "app/programm.h"
#include "app/startmeldung.h"
#include "backup/bedarfswerte.h"
#include "backup/sicherungeneinlesen.h"
#include "backup/sicherungstexte.h"
#include "backup/velmorasicherung.h"
#include "config/pfade.h"
#include "config/progini.h"
#include "core/textdatei.h"
#include "core/zahltext.h"
#include "farm/betrieb.h"
#include "planning/grenzbefunde.h"
#include "planning/nkulisse.h"
#include "reference/nachschlagedatei.h"
#include "reference/nachschlagefehler.h"
#include "reference/sperrfristen.h"
#include "storage/datenmodul.h"
#include "ui/forms/arbeitsformular.h"
#include "ui/print/fmauswertung.h"
#include "ui/exchange/fmbetriebimport.h"
#include "ui/exchange/fmimport.h"
#include "ui/exchange/fmimport170.h"
#include "ui/exchange/fmorva.h"
#include "ui/shell/fmbetriebsverwaltung.h"
#include "ui/shell/fmkwbearbeiten.h"
#include "ui/shell/fmnotiz.h"
#include "ui/shell/fmpsmregister.h"
#include "ui/shell/fmtools.h"
#include "ui/shell/fmueber.h"
#include "ui/forms/formularfabrik.h"
#include "ui/shell/menuebaum.h"
#include "ui/widgets/gitterlage.h"
#include "ui/widgets/gruppenmeldung.h"
#include "ui/widgets/meldung.h"
#include "ui/widgets/warten.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <exception>

// Alt allein hebt die Menüleiste hervor (Tastaturbedienung wie unter Windows), in jedem Qt-Stil.
class TMenueTastenStil : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *rueckgabe) const override
    {
        if (hint == QStyle::SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, rueckgabe);
    }
};

TArbeitsflaeche::TArbeitsflaeche(QWidget *parent)
    : QWidget(parent)
    , m_hinweis(new QWidget(this))
    , m_btVerwaltung(new QPushButton(QStringLiteral("Betriebsverwaltung öffnen"), m_hinweis))
    , m_btBeispiel(new QPushButton(QStringLiteral("Beispielbetrieb anlegen"), m_hinweis))
    , m_rollbereich(new QScrollArea(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_hinweis->setObjectName(QStringLiteral("ErsteSchritte"));
    auto *hinweisLayout = new QVBoxLayout(m_hinweis);
    auto *text = new QLabel(
        QStringLiteral("<b>Noch kein Betrieb gewählt.</b><br>"
                       "Legen Sie zuerst in der Betriebsverwaltung einen Betrieb mit seinem Düngejahr an "
                       "(oder wählen Sie einen vorhandenen), oder sehen Sie sich das Programm am "
                       "Beispielbetrieb an. Danach führt der Baum links Schritt für Schritt durch das Düngejahr; "
                       "F1 öffnet in jedem Formular die Hilfe."),
        m_hinweis);
    text->setWordWrap(true);
    hinweisLayout->addWidget(text);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addWidget(m_btVerwaltung);
    knoepfe->addWidget(m_btBeispiel);
    knoepfe->addStretch(1);
    hinweisLayout->addLayout(knoepfe);
    m_hinweis->setAutoFillBackground(true);
    layout->addWidget(m_hinweis);

    m_rollbereich->setWidgetResizable(true);
    m_rollbereich->setFrameShape(QFrame::NoFrame);
    m_rollbereich->hide();
    layout->addWidget(m_rollbereich, 1);
    layout->addStretch(0);
}

void TArbeitsflaeche::FormularSetzen(QWidget *form)
{
    if (QWidget *alt = m_rollbereich->takeWidget(); alt && alt != form)
        alt->setParent(this); // das alte Formular gibt sich selbst frei
    if (form) {
        m_rollbereich->setWidget(form);
        m_rollbereich->show();
    } else {
        m_rollbereich->hide();
    }
}

void TArbeitsflaeche::HinweisZeigen(bool zeigen)
{
    m_hinweis->setVisible(zeigen);
}

void TArbeitsflaeche::paintEvent(QPaintEvent *)
{
    if (m_bild.isNull())
        return;
    QPainter p(this);
    const QSize groesse = m_bild.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect ziel(QPoint((width() - groesse.width()) / 2, (height() - groesse.height()) / 2), groesse);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(ziel, m_bild);
}

TFmMain::TFmMain(QWidget *parent)
    : QMainWindow(parent)
    , m_programm(std::make_unique<TProgramm>())
    , m_baum(new TVMenueBaum(this))
    , m_arbeitsflaeche(new TArbeitsflaeche(this))
    , m_teiler(new QSplitter(this))
{
    setWindowTitle(QStringLiteral("Kamvero"));
    setProperty("HilfeNummer", 1);
    m_teiler->addWidget(m_baum);
    m_teiler->addWidget(m_arbeitsflaeche);
    m_teiler->setStretchFactor(1, 1);
    m_teiler->setChildrenCollapsible(false);
    m_teiler->setSizes({300, 900});
    setCentralWidget(m_teiler);
    // Lange Beschriftungen im Baum werden nicht abgeschnitten: die Spalte wächst mit, der Baum rollt waagerecht.
    m_baum->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_baum->header()->setStretchLastSection(false);
    m_baum->setTextElideMode(Qt::ElideNone);
    resize(1200, 800);
    menueAnlegen();
    verfuegbarkeitSetzen();
    auto *stil = new TMenueTastenStil;
    stil->setParent(this);
    menuBar()->setStyle(stil);
    // F10 öffnet die Menüleiste wie Alt.
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setContext(Qt::WindowShortcut);
    connect(f10, &QShortcut::activated, this, &TFmMain::menueleisteAktivieren);
    connect(m_arbeitsflaeche->BtBetriebsverwaltung(), &QPushButton::clicked, this, &TFmMain::MiBetriebsverwaltungClick);
    connect(m_arbeitsflaeche->BtBeispielbetrieb(), &QPushButton::clicked, this, &TFmMain::BeispielbetriebOeffnen);

    connect(m_baum->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_inRecalcBaum)
            FormularOeffnen();
    });
    connect(m_baum, &QAbstractItemView::clicked, this, [this] {
        if (!m_lastForm && m_baum->AusgewaehlterKnoten())
            FormularOeffnen();
    });
    connect(m_baum, &TVMenueBaum::MausLosgelassen, this, [this] {
        if (m_lastForm) {
            if (QWidget *w = m_lastForm->focusWidget())
                w->setFocus();
            m_lastForm->raise();
            m_lastForm->update();
        }
    });
    qApp->installEventFilter(this);
}

TFmMain::~TFmMain()
{
    qApp->removeEventFilter(this);
    // Formulare, die erst mit dem Fenster abgebaut werden, melden sich nicht mehr zurück.
    for (TFmArbeitsformular *form : findChildren<TFmArbeitsformular *>())
        disconnect(form, nullptr, this, nullptr);
    delete m_lastForm.data();
    // Der Baum zeigt auf die Definition im Programm: vor dessen Ende leeren.
    m_baum->Modell()->Aufbauen({});
    m_programm.reset();
}

TBetrieb *TFmMain::AktBetrieb() const
{
    return m_programm->AktBetrieb();
}

TDM *TFmMain::DM() const
{
    return m_programm->DM();
}

bool TFmMain::Starten()
{
    try {
        m_lockClientUpdateCount = 0;
        const QString hintergrund = QDir::current().filePath(QStringLiteral("Hintergrund.bmp"));
        if (QFile::exists(hintergrund))
            m_arbeitsflaeche->SetHintergrund(QPixmap(hintergrund));
        m_hilfePdfs.clear();
        m_programm->SetUnbrauchbareDatenbankFrage([](const QString &frage) { return Meldung::Frage(frage, false); });
        m_programm->Starten();
        m_entwickler = m_programm->ProgKonfigFile() && TEntwicklerModus::Aktiv(*m_programm->ProgKonfigFile());
        m_verfuegbarkeit[m_hashen].gebaut = m_entwickler;
        fensterlageLaden();
        kanalOeffnen();
        m_inRecalcBaum = false;
        m_recalcBaum = false;
        BaumAufbauen();
    } catch (const std::exception &e) {
        Meldung::Fehler(TProgramm::StartFehlerText(startFehler(Meldung::Fehlertext(e))));
        return false;
    } catch (...) {
        Meldung::Fehler(TProgramm::StartFehlerText(QStringLiteral("Unbekannter Fehler.")));
        return false;
    }
    return true;
}

QAction *TFmMain::Aktion(const QString &beschriftung) const
{
    return m_aktionen.value(beschriftung, nullptr);
}

QAction *TFmMain::aktion(QMenu *menu, const QString &text, bool gebaut, bool brauchtBetrieb)
{
    QAction *a = menu ? menu->addAction(text) : new QAction(text, this);
    m_verfuegbarkeit.insert(a, {gebaut, brauchtBetrieb});
    QString schluessel = text;
    m_aktionen.insert(schluessel.remove(u'&'), a);
    return a;
}

void TFmMain::menueAnlegen()
{
    QMenu *datei = menuBar()->addMenu(QStringLiteral("&Datei"));
    connect(aktion(datei, QStringLiteral("Betriebs&verwaltung"), true), &QAction::triggered, this,
            &TFmMain::MiBetriebsverwaltungClick);

    QMenu *sichern = datei->addMenu(QStringLiteral("&Sichern/Rücksichern"));
    connect(aktion(sichern, Sicherungstexte::MenueAlleSichern(), true), &QAction::triggered, this,
            &TFmMain::MiAlleSichernClick);
    connect(aktion(sichern, Sicherungstexte::MenueJahrSichern(), true, true), &QAction::triggered, this,
            [this] { MiSichernClick(false); });
    sichern->addSeparator();
    connect(aktion(sichern, Sicherungstexte::MenueBetriebSichern(), true, true), &QAction::triggered, this,
            [this] { MiSichernClick(true); });
    sichern->addSeparator();
    connect(aktion(sichern, Sicherungstexte::MenueEinlesen(), true), &QAction::triggered, this,
            &TFmMain::MiSicherungEinlesenClick);
    datei->addSeparator();
    connect(aktion(datei, QStringLiteral("Import Schläge/&Bodenproben"), true, true), &QAction::triggered, this,
            &TFmMain::MiImportSchlaegeClick);
    connect(aktion(datei, QStringLiteral("&Import Betrieb"), true), &QAction::triggered, this,
            &TFmMain::MiImportBetriebClick);
    datei->addSeparator();
    QMenu *tessaro = datei->addMenu(QStringLiteral("&Tessaro 170 kg N Grenze"));
    connect(aktion(tessaro, QStringLiteral("Daten &importieren"), true, true), &QAction::triggered, this, [this] {
        if (AktBetrieb() && DM() && FormularSchliessen())
            FmImport170::DatenImportieren(*DM(), *AktBetrieb());
    });
    connect(aktion(tessaro, QStringLiteral("Daten &ansehen"), true, true), &QAction::triggered, this, [this] {
        // Wie jeder Schrittwechsel schließt das Ansehen erst das offene Formular mit seiner Frage.
        if (AktBetrieb() && FormularSchliessen())
            FmImport170::DatenAnsehen(*AktBetrieb());
    });
    tessaro->addSeparator();
    connect(aktion(tessaro, QStringLiteral("Daten &löschen"), true, true), &QAction::triggered, this,
            &TFmMain::MiTessaroDatenLoeschenClick);
    QAction *orva = aktion(datei, QStringLiteral("&ORVA XML erstellen"), true);
    orva->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X));
    connect(orva, &QAction::triggered, this, [this] {
        if (!AktBetrieb() || FormularSchliessen())
            FmORVA::Erstellen(AktBetrieb());
    });
    datei->addSeparator();
    connect(aktion(datei, QStringLiteral("B&eenden"), true), &QAction::triggered, this, &TFmMain::MiBeendenClick);

    QMenu *extras = menuBar()->addMenu(QStringLiteral("E&xtras"));
    connect(aktion(extras, QStringLiteral("&Pflanzenschutzmittelverzeichnis einlesen…"), true), &QAction::triggered, this,
            [this] { TFmPsmRegister::Zeigen(this); });

    QAction *notiz = aktion(nullptr, QStringLiteral("&Notiz"), true, true);
    connect(notiz, &QAction::triggered, this, [this] {
        const TBaumKnoten *k = m_baum->AusgewaehlterKnoten();
        if (AktBetrieb() && DM() && FormularSchliessen())
            Tf_Notizen::NotizBearbeiten(*DM(), *AktBetrieb(), k ? k->Eintrag().Bezeichnung : QString(), this);
    });
    menuBar()->addAction(notiz);

    // Verborgene Einträge: nicht in der Menüleiste, ihre Tastenkürzel wirken trotzdem.
    QAction *tools = aktion(nullptr, QStringLiteral("Tools"), true);
    tools->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F12));
    connect(tools, &QAction::triggered, this, &TFmMain::MiToolsClick);
    QAction *kw = aktion(nullptr, QStringLiteral("KW-Bearbeiten"), true);
    kw->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    connect(kw, &QAction::triggered, this, [this] {
        if (!DM() || !FormularSchliessen())
            return;
        TWertListe parameter;
        if (const TBetrieb *b = AktBetrieb()) {
            parameter.SetValueInt64(QStringLiteral("BETRIEBSNUMMER"), b->BetNR);
            parameter.SetValueInt(QStringLiteral("WJVON"), b->WJVon);
        }
        TFmKWBearbeiten::Zeigen(this, parameter, DM()->Verbindung(), TVelmoraPfade::GetKWIniFileName());
    });
    // Das Neusignieren der Aktualisierungsskripte hebelt deren Prüfung aus: nur mit der Entwicklereinstellung.
    QAction *hashen = aktion(nullptr, QStringLiteral("hashen db"), false);
    m_hashen = hashen;
    hashen->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M));
    connect(hashen, &QAction::triggered, this, &TFmMain::MiHashenDbClick);
    for (QAction *a : {tools, kw, hashen}) {
        a->setShortcutContext(Qt::ApplicationShortcut);
        addAction(a);
    }

    QAction *auswertung = aktion(nullptr, QStringLiteral("&Auswertung"), true, true);
    auswertung->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(auswertung, &QAction::triggered, this, [this] {
        if (!AktBetrieb() || !DM()) {
            Meldung::Info(QStringLiteral("Bitte erst einen Betrieb auswählen."));
            return;
        }
        // Auswertungen lesen das gespeicherte Betriebsjahr: erst das offene Formular schließen (mit seiner Frage).
        if (!FormularSchliessen())
            return;
        TFmAuswertung::DruckAuswahlZeigen(*AktBetrieb(), *DM(), this);
    });
    menuBar()->addAction(auswertung);

    // Alle überschrittenen Grenzen des Betriebsjahrs, nach Regel geordnet (dieselbe Liste wie "pruefen").
    QAction *pruefliste = aktion(nullptr, QStringLiteral("&Grenzen prüfen"), true, true);
    pruefliste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(pruefliste, &QAction::triggered, this, &TFmMain::GrenzenPruefen);
    menuBar()->addAction(pruefliste);

    QMenu *hilfe = menuBar()->addMenu(QStringLiteral("&Hilfe"));
    connect(aktion(hilfe, QStringLiteral("A&nsprechpartner"), true), &QAction::triggered, this,
            &TFmMain::MiAnsprechpartnerClick);
    const auto pdf = [this, hilfe](const QString &text, const QString &datei) {
        connect(aktion(hilfe, text, true), &QAction::triggered, this, [this, datei] { HilfePdfOeffnen(datei); });
    };
    const auto &dokumente = HilfeMenueDokumente();
    const auto dokument = [&dokumente](const QString &text) {
        for (const auto &[t, datei] : dokumente)
            if (t == text)
                return datei;
        return QString();
    };
    pdf(QStringLiteral("&Programmablauf"), dokument(QStringLiteral("Programmablauf")));
    hilfe->addSeparator();
    pdf(QStringLiteral("&Benutzerhinweise"), dokument(QStringLiteral("Benutzerhinweise")));
    QMenu *formulare = hilfe->addMenu(QStringLiteral("Hilfe zu den &Formularen"));
    QAction *f1 = formulare->addAction(TMenueBaumModell::StandBild(2), QStringLiteral("erreichen Sie per F1 im jeweiligen Formular"));
    Q_UNUSED(f1)
    hilfe->addSeparator();
    pdf(QStringLiteral("&Datensicherung"), dokument(QStringLiteral("Datensicherung")));
    pdf(QStringLiteral("&Jahreswechsel"), dokument(QStringLiteral("Jahreswechsel")));
    hilfe->addSeparator();
    pdf(QStringLiteral("&Tessaro Daten 170 kg N Grenze für ORVA"), dokument(QStringLiteral("Tessaro Daten 170 kg N Grenze für ORVA")));
    hilfe->addSeparator();
    pdf(QStringLiteral("&Was ist neu?"), dokument(QStringLiteral("Was ist neu?")));
    connect(aktion(hilfe, QStringLiteral("&über..."), true), &QAction::triggered, this,
            [this] { TfInfoAndSplash::showProgInfo(TfInfoAndSplash::InfoText(QStringLiteral("Kamvero")), this); });
}

const QList<std::pair<QString, QString>> &TFmMain::HilfeMenueDokumente()
{
    static const QList<std::pair<QString, QString>> dokumente{
        {QStringLiteral("Programmablauf"), QStringLiteral("Prozessschaubild.pdf")},
        {QStringLiteral("Benutzerhinweise"), QStringLiteral("Bearbeitungshinweise.pdf")},
        {QStringLiteral("Datensicherung"), QStringLiteral("Datensicherung.pdf")},
        {QStringLiteral("Jahreswechsel"), QStringLiteral("Hilfe Jahreswechsel.pdf")},
        {QStringLiteral("Tessaro Daten 170 kg N Grenze für ORVA"), QStringLiteral("Help_Tessaro 170 kg N Grenze.pdf")},
        {QStringLiteral("Was ist neu?"), QStringLiteral("neu.pdf")},
    };
    return dokumente;
}

void TFmMain::menueleisteAktivieren()
{
    const QList<QAction *> menues = menuBar()->actions();
    for (QAction *a : menues)
        if (a->isVisible() && a->menu()) {
            menuBar()->setFocus(Qt::ShortcutFocusReason);
            menuBar()->setActiveAction(a);
            return;
        }
}

void TFmMain::verfuegbarkeitSetzen()
{
    const bool mitBetrieb = AktBetrieb() != nullptr;
    for (auto it = m_verfuegbarkeit.cbegin(); it != m_verfuegbarkeit.cend(); ++it)
        it.key()->setEnabled(it->gebaut && (!it->brauchtBetrieb || mitBetrieb));
}

void TFmMain::BaumAufbauen()
{
    m_inRecalcBaum = true;
    m_recalcBaum = false;
    const int position = std::max(0, m_baum->AusgewaehltePosition());
    m_baum->AuswahlAufheben();
    m_baum->Modell()->Aufbauen(m_programm->Baum());
    m_baum->expandAll();
    BaumStatusAnzeigen();
    if (position < m_baum->Modell()->Baum().Anzahl())
        m_baum->PositionWaehlen(position);
    m_inRecalcBaum = false;
    m_baum->viewport()->update();
}

void TFmMain::BaumStatusAnzeigen()
{
    verfuegbarkeitSetzen();
    TitelAnzeigen();
    const TBetrieb *b = AktBetrieb();
    if (!b || !m_baum->isEnabled()) {
        m_baum->Modell()->StatusAnzeigen(nullptr);
        return;
    }
    m_baum->Modell()->StatusAnzeigen(&b->Bearbeitungsstand);
    BaumWarnungenSetzen();
}

void TFmMain::GrenzenPruefen()
{
    TBetrieb *b = AktBetrieb();
    if (!b) {
        Meldung::Info(QStringLiteral("Bitte erst einen Betrieb auswählen."));
        return;
    }
    // Steht die Prüfliste im Navigationsbaum, öffnet der Menüpunkt sie dort: von ihr führt jeder Befund ins
    // Formular. Ein eigener Baum ohne diesen Schritt bekommt die Befunde als Text.
    constexpr int FunktionPruefliste = 100190;
    const TNavigationsBaum &baum = m_baum->Modell()->Baum();
    for (int i = 0; i < baum.Anzahl(); ++i)
        if (baum.KnotenAn(i)->Funktion() == FunktionPruefliste && m_baum->isEnabled()) {
            SchrittOeffnen(FunktionPruefliste, TZeilenZiel{});
            return;
        }
    std::unique_ptr<TSperrfristen> fristen;
    try {
        fristen = TSperrfristen::MyCreate(TNachschlageDatei::Sperrfristen());
    } catch (const TNachschlageFehler &e) {
        Meldung::Fehler(e.Meldung());
    }
    const QString text = Grenzbefunde::Text(Grenzbefunde::Sammeln(*b, fristen.get()));
    Meldung::Text(QStringLiteral("Überschrittene Grenzen:"),
                  QStringLiteral("Betrieb: %1 (%2)").arg(b->BetName, b->WJVonAsString()),
                  text.isEmpty() ? QStringLiteral("Keine Grenze überschritten.") : text);
}

void TFmMain::BaumWarnungenSetzen()
{
    // Arbeitsschritte, deren Ergebnis eine Grenze überschreitet, behalten ein Warnzeichen statt des Hakens.
    constexpr int FunktionNKulisse = 10070;
    std::map<int, QString> warnungen;
    if (const TBetrieb *b = AktBetrieb()) {
        const QStringList ueber80 = TNKulisse::KulturenUeber80(*b);
        if (!ueber80.isEmpty())
            warnungen[FunktionNKulisse] =
                QStringLiteral("N-Kulisse: Kulturen über 80 % des Nettobedarfs\n") + ueber80.join(u'\n');
    }
    m_baum->Modell()->SetWarnungen(std::move(warnungen));
}

void TFmMain::TitelAnzeigen()
{
    const TBetrieb *b = AktBetrieb();
    m_arbeitsflaeche->HinweisZeigen(!b);
    if (!b || !m_baum->isEnabled()) {
        setWindowTitle(QStringLiteral("Kamvero  <Bitte Betrieb wählen>"));
        return;
    }
    setWindowTitle(QStringLiteral("Kamvero ") + b->BetNrAsString() + u' ' + b->BetName + QStringLiteral(" (")
                   + b->WJVonAsString() + u')');
}

void TFmMain::clientUpdateSperren()
{
    if (m_lockClientUpdateCount++ == 0)
        m_arbeitsflaeche->setUpdatesEnabled(false);
}

void TFmMain::clientUpdateFreigeben()
{
    if (m_lockClientUpdateCount > 0 && --m_lockClientUpdateCount == 0) {
        m_arbeitsflaeche->setUpdatesEnabled(true);
        m_arbeitsflaeche->update();
    }
}

bool TFmMain::FormularSchliessen()
{
    if (!m_lastForm)
        return true;
    QApplication::processEvents();
    if (!m_lastForm->SchliessenDurchHauptfenster())
        return false;
    QApplication::processEvents();
    m_lastForm = nullptr;
    m_formPosition = -1;
    QApplication::processEvents();
    return true;
}

void TFmMain::FormularOeffnen()
{
    if (m_lastForm && !FormularSchliessen()) {
        // Das offene Formular konnte nicht speichern: es bleibt, und mit ihm sein Knoten.
        m_inRecalcBaum = true;
        m_baum->PositionWaehlen(m_formPosition);
        m_inRecalcBaum = false;
        return;
    }
    m_hilfePdfs.clear();
    const TBaumKnoten *knoten = m_baum->AusgewaehlterKnoten();
    if (!knoten)
        return;
    m_hilfePdfs = knoten->Eintrag().PdfListe();
    clientUpdateSperren();
    TFormularKontext kontext;
    kontext.Betrieb = AktBetrieb();
    kontext.DM = DM();
    kontext.Info = knoten->Eintrag().Info;
    kontext.Modus = knoten->Funktion();
    kontext.Eintrag = &knoten->Eintrag();
    // Erst wenn das Formular zu ist, das Betriebsjahr neu laden: es zeigt auf das alte.
    kontext.NeuLaden = [this] { QTimer::singleShot(0, this, [this] { BetriebsjahrNeuLaden(); }); };
    // Sprung aus einem Formular (Prüfliste): erst wenn das rufende Formular zurückgekehrt ist.
    kontext.SchrittOeffnen = [this](int funktion, const TZeilenZiel &ziel) {
        QTimer::singleShot(0, this, [this, funktion, ziel] { SchrittOeffnen(funktion, ziel); });
    };
    TFmArbeitsformular *form = TFormularFabrik::Erzeugen(m_arbeitsflaeche, kontext);
    connect(form, &TFmArbeitsformular::Nachricht, this, &TFmMain::NavigationsNachricht, Qt::QueuedConnection);
    // Gespeicherte Stammdaten (etwa ein neuer Betriebsname in den Adressdaten) zeigt der Titel sofort.
    connect(form, &QObject::destroyed, this, [this] {
        TitelAnzeigen();
        // Ohne Nachfolger bleibt die leere Arbeitsfläche mit dem Hintergrundbild.
        QTimer::singleShot(0, this, [this] {
            if (!m_arbeitsflaeche->Rollbereich()->widget())
                m_arbeitsflaeche->FormularSetzen(nullptr);
        });
    });
    m_arbeitsflaeche->FormularSetzen(form);
    form->show();
    m_lastForm = form;
    m_formPosition = m_baum->AusgewaehltePosition();
    clientUpdateFreigeben();
}

bool TFmMain::SchrittOeffnen(int funktion, const TZeilenZiel &ziel)
{
    const TNavigationsBaum &baum = m_baum->Modell()->Baum();
    int position = -1;
    for (int i = 0; i < baum.Anzahl() && position < 0; ++i)
        if (baum.KnotenAn(i)->Funktion() == funktion)
            position = i;
    if (position < 0) {
        Meldung::Info(QStringLiteral("Der Arbeitsschritt zu diesem Eintrag fehlt im Navigationsbaum."));
        return false;
    }
    if (position != m_baum->AusgewaehltePosition())
        m_baum->PositionWaehlen(position); // öffnet das Formular (oder lässt das alte offen, wenn es nicht schließt)
    else if (!m_lastForm)
        FormularOeffnen();
    if (!m_lastForm || m_formPosition != position)
        return false;
    m_lastForm->ZeileZeigen(ziel);
    return true;
}

void TFmMain::NavigationsNachricht(int code)
{
    if (TNavigationsBaum::Richtung(code) == 0)
        return;
    m_lastForm = nullptr;
    m_formPosition = -1;
    if (m_recalcBaum)
        BaumAufbauen();
    TBetrieb *b = AktBetrieb();
    TBaumKnoten *knoten = m_baum->AusgewaehlterKnoten();
    m_baum->Modell()->KnotenStatusSetzen(knoten, TNavigationsBaum::VerlangterStand(code),
                                         b ? &b->Bearbeitungsstand : nullptr,
                                         [b](TWertListe &w) { b->SetDefaultWertFelderInWertListe(w, false); });
    BaumWarnungenSetzen();
    if (knoten) {
        const int ziel = m_baum->Modell()->Baum().Position(knoten) + TNavigationsBaum::Richtung(code);
        if (ziel >= 0 && ziel < m_baum->Modell()->Baum().Anzahl())
            m_baum->PositionWaehlen(ziel);
    }
    if (b && DM())
        Meldung::Versuche([&] { b->BearbeitungsstandSpeichern(*DM()); });
}

void TFmMain::AktBetriebSetzen(std::unique_ptr<TBetrieb> neu)
{
    // Scheitert das Merken in PROGINFO, ist das Betriebsjahr trotzdem aktiv.
    Meldung::Versuche([&] { m_programm->AktBetriebSetzen(std::move(neu)); });
    BaumAufbauen();
}

void TFmMain::HilfePdfOeffnen(const QString &name)
{
    const QString pfad = THilfeDokumente::SichererPfad(TVelmoraPfade::GetKonfigDir(), name);
    if (pfad.isEmpty()) {
        Meldung::Info(QStringLiteral("Das Hilfedokument \"%1\" ist nicht vorhanden.").arg(name.trimmed()));
        return;
    }
    Meldung::Dienst().DokumentOeffnen(pfad);
}

void TFmMain::HilfeAnzeigen(int hilfeNummer)
{
    const QString name = THilfeDokumente::FuerHilfeNummer(m_hilfePdfs, hilfeNummer);
    // Ohne eigenes Dokument des Schritts helfen die allgemeinen Benutzerhinweise.
    HilfePdfOeffnen(name.isEmpty() ? QStringLiteral("Bearbeitungshinweise.pdf") : name);
}

void TFmMain::MiBetriebsverwaltungClick()
{
    if (!FormularSchliessen() || !DM())
        return;
    const TBetrieb *alt = AktBetrieb();
    std::unique_ptr<TBetrieb> neu;
    Meldung::Versuche([&] {
        neu = TFmBetriebsverwaltung::Ausfuehren(this, *DM(), alt ? alt->WJVon : 0, alt ? alt->BetNR : 0, m_entwickler);
    });
    const bool gewaehlt = neu != nullptr;
    AktBetriebSetzen(std::move(neu));
    if (gewaehlt && AktBetrieb()) {
        TBetrieb &b = *AktBetrieb();
        const QString text = m_programm->Pruefen(b, false);
        if (!text.isEmpty())
            pruefmeldungZeigen(b, text);
    }
}

void TFmMain::BetriebsjahrNeuLaden()
{
    const TBetrieb *alt = AktBetrieb();
    if (!alt || !DM() || !FormularSchliessen())
        return;
    const qint64 betNr = alt->BetNR;
    const int wjVon = alt->WJVon;
    std::unique_ptr<TBetrieb> neu;
    if (!Meldung::Versuche([&] { neu = TBetrieb::BetriebLaden(*DM(), betNr, wjVon); }))
        return;
    if (!neu) {
        Meldung::Fehler(QStringLiteral("Das Betriebsjahr ist nicht mehr vorhanden; bitte wählen Sie einen Betrieb."));
        return;
    }
    AktBetriebSetzen(std::move(neu));
}

void TFmMain::MiBeendenClick()
{
    if (!FormularSchliessen())
        return;
    close();
}

void TFmMain::MiAnsprechpartnerClick()
{
    const QString datei = TVelmoraPfade::GetKonfigDir() + QStringLiteral("Ansprechpartner.txt");
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) {
        Meldung::Fehler(QStringLiteral("Die Datei \"Ansprechpartner.txt\" wurde nicht gefunden."));
        return;
    }
    Meldung::Text(QStringLiteral("Ansprechpartner:"), QString(),
                  Textdatei::dekodiere(f.readAll(), Textdatei::Kodierung::Utf8OderAnsi));
}

void TFmMain::MiImportSchlaegeClick()
{
    TBetrieb *b = AktBetrieb();
    if (!b || !DM() || !FormularSchliessen())
        return;
    // Die Sicherung vor dem Import kommt als Rückruf in das Importfenster.
    const auto sichern = [this, b]() -> QString {
        const QString ziel = Meldung::Dienst().Verzeichnis(QString(), TVelmoraPfade::GetBackupDir());
        if (ziel.isEmpty())
            return QStringLiteral("Kein Ordner für die Sicherung gewählt.");
        try {
            TVelmoraSicherung sicherung(*DM());
            Meldung::Info(TVelmoraSicherung::Meldung(sicherung.SicherungErstellen(*b, ziel, false)));
        } catch (const std::exception &e) {
            return Meldung::Fehlertext(e);
        }
        return QString();
    };
    TFmImport fenster(*DM(), *b, sichern, this);
    fenster.setProperty(THilfeDokumente::Eigenschaft, THilfeDokumente::ImportSchlaege());
    Meldung::Dienst().Ausfuehren(fenster);
}

void TFmMain::MiImportBetriebClick()
{
    if (!DM() || !FormularSchliessen())
        return;
    std::unique_ptr<TFmBetriebImport> fenster;
    if (Meldung::Versuche([&] { fenster = std::make_unique<TFmBetriebImport>(*DM(), this); })) {
        fenster->setProperty(THilfeDokumente::Eigenschaft, THilfeDokumente::ImportBetrieb());
        Meldung::Dienst().Ausfuehren(*fenster);
    }
}

void TFmMain::MiTessaroDatenLoeschenClick()
{
    TBetrieb *b = AktBetrieb();
    if (!b || !DM() || !FormularSchliessen())
        return;
    if (Meldung::Versuche([&] { b->Tessaro170KgNDatenLoeschen(*DM()); }))
        Meldung::Info(QStringLiteral("ORVA 170 kg N Export Daten aus Tessaro gelöscht."));
}

void TFmMain::MiSichernClick(bool gesamtSicherung)
{
    if (!FormularSchliessen())
        return;
    const TBetrieb *b = AktBetrieb();
    if (!b || !DM())
        return;
    const QString ziel = Meldung::Dienst().Verzeichnis(QString(), TVelmoraPfade::GetBackupDir());
    if (ziel.isEmpty())
        return;
    TVelmoraPfade::SetLastBackupDir(ziel);
    QString zip;
    try {
        TVelmoraSicherung sicherung(*DM());
        zip = sicherung.SicherungErstellen(*b, ziel, gesamtSicherung);
    } catch (const std::exception &e) {
        Meldung::Fehler(TVelmoraSicherung::FehlerMeldung(Meldung::Fehlertext(e)));
        return;
    }
    Meldung::Info(TVelmoraSicherung::Meldung(zip));
}

void TFmMain::MiAlleSichernClick()
{
    if (!FormularSchliessen() || !DM())
        return;
    Meldung::Versuche([&] {
        const int anzahl = int(DM()->BetriebsListeErstellen().size());
        if (anzahl == 0)
            return;
        const QString ziel = Meldung::Dienst().Verzeichnis(QString(), TVelmoraPfade::GetBackupDir());
        if (ziel.isEmpty())
            return;
        TVelmoraPfade::SetLastBackupDir(ziel);
        TWait warten;
        const bool fortschritt = TVelmoraSicherung::FortschrittZeigen(anzahl);
        if (fortschritt)
            warten.Start(Sicherungstexte::BetriebeSichern(), 0.0, TWaitAnzeige::Nichts, 0, false, this);
        TVelmoraSicherung sicherung(*DM());
        const TVelmoraSicherung::TProtokoll protokoll =
            sicherung.AlleBetriebeSichern(ziel, [&warten, fortschritt](const QString &text, int, int) {
                if (fortschritt)
                    warten.Change(text);
            });
        warten.Close();
        Meldung::Text(Sicherungstexte::ProtokollTitel(), protokoll.Meldung(), protokoll.Text);
    });
}

void TFmMain::MiSicherungEinlesenClick()
{
    if (!FormularSchliessen() || !DM())
        return;
    const QStringList dateien = Meldung::Dienst().Dateien(
        Sicherungstexte::DateiAuswahlTitel(), TVelmoraPfade::GetBackupDir(),
        Sicherungstexte::DateiFilterName() + QStringLiteral(" (*.") + Sicherungstexte::DateiEndung() + u')');
    if (dateien.isEmpty())
        return;
    TVelmoraPfade::SetLastBackupDir(QFileInfo(dateien.front()).path());
    QString text;
    try {
        TVelmoraSicherung sicherung(*DM());
        TSicherungenEinlesen einlesen(sicherung,
                                      [](const QString &frage, bool vorgabe) { return Meldung::Frage(frage, vorgabe); });
        einlesen.SetzeAktBetrieb(m_programm->AktBetriebHalter());
        text = einlesen.Einlesen(dateien);
    } catch (const std::exception &e) {
        text = Meldung::Fehlertext(e);
    }
    // Das aktuelle Betriebsjahr kann neu geladen oder verschwunden sein.
    BaumAufbauen();
    Meldung::Text(Sicherungstexte::MeldungenTitel(), QString(), text);
}

void TFmMain::MiToolsClick()
{
    if (!FormularSchliessen() || !DM())
        return;
    const bool mitBetrieb = AktBetrieb() != nullptr;
    qint64 nr = 0;
    int wj = 0;
    if (!TFmTools::Zeigen(this, *DM(), AktBetrieb(), nr, wj))
        return;
    // Nummer oder Düngejahr des aktiven Betriebsjahrs können sich geändert haben: unter dem neuen Schlüssel laden.
    std::unique_ptr<TBetrieb> neu;
    if (mitBetrieb)
        Meldung::Versuche([&] { neu = TBedarfswerte::BetriebLaden(*DM(), nr, wj); });
    AktBetriebSetzen(std::move(neu));
    BaumAufbauen();
}

void TFmMain::MiHashenDbClick()
{
    if (!m_entwickler)
        return;
    Meldung::Versuche([] { TDM::HasheDBUpdates(); });
}

void TFmMain::BeispielbetriebOeffnen()
{
    if (!FormularSchliessen() || !DM())
        return;
    Meldung::Versuche([&] {
        const TBeispielbetriebErgebnis ergebnis = TBeispielbetrieb::Anlegen(*DM());
        std::unique_ptr<TBetrieb> b = TBetrieb::BetriebLaden(*DM(), ergebnis.BetNr, ergebnis.WJVon);
        if (b)
            TBedarfswerte::RechneBedarfswerteNeu(*b, *DM());
        AktBetriebSetzen(std::move(b));
        Meldung::Info(ergebnis.Meldung);
    });
}

QString TFmMain::startFehler(const QString &grund) const
{
    if (!TDatenbankBelegung::IstBelegtFehler(grund))
        return grund;
    try {
        const TVerbindungsAngaben angaben = TDM::VerbindungsAngaben(TProgIni::Oeffnen());
        if (!angaben.Lokal)
            return grund;
        const bool vorn = LaufendesFensterNachVorn(TDatenbankBelegung::KanalName(angaben.Datenbank));
        return TDatenbankBelegung::Meldung(angaben.Datenbank, vorn);
    } catch (const std::exception &) {
        return grund;
    }
}

void TFmMain::kanalOeffnen()
{
    const TProgIni *ini = m_programm->ProgKonfigFile();
    if (!ini || !DM())
        return;
    const TVerbindungsAngaben angaben = TDM::VerbindungsAngaben(*ini);
    if (!angaben.Lokal)
        return;
    // Ein Kanal je Datenbank: das erste Fenster hört, weitere Fenster auf derselben Datei nicht.
    const QString name = TDatenbankBelegung::KanalName(angaben.Datenbank);
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(200))
        return;
    QLocalServer::removeServer(name); // übrig von einem abgestürzten Programm
    m_kanal = new QLocalServer(this);
    m_kanal->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_kanal->listen(name)) {
        delete m_kanal;
        m_kanal = nullptr;
        return;
    }
    connect(m_kanal, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = m_kanal->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().startsWith("vor"))
                    nachVorn();
            });
        }
    });
}

void TFmMain::nachVorn()
{
    ++m_nachVornGeholt;
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

bool TFmMain::LaufendesFensterNachVorn(const QString &kanal)
{
    QLocalSocket s;
    s.connectToServer(kanal);
    if (!s.waitForConnected(1000))
        return false;
    s.write("vor\n");
    const bool ok = s.waitForBytesWritten(1000);
    s.disconnectFromServer();
    return ok;
}

QString TFmMain::FensterlageDatei() const
{
    const TProgIni *ini = m_programm->ProgKonfigFile();
    if (!ini)
        return {};
    return QFileInfo(ini->DateiName()).absolutePath() + QStringLiteral("/Fensterlage.ini");
}

void TFmMain::fensterlageLaden()
{
    const QString datei = FensterlageDatei();
    // Gezogene Spaltenbreiten, ausgeblendete Spalten und die Löschfrage stehen in derselben Datei.
    TGitterLage::Instanz().SetDatei(datei);
    if (datei.isEmpty() || !QFileInfo::exists(datei))
        return;
    QSettings lage(datei, QSettings::IniFormat);
    restoreGeometry(lage.value(QStringLiteral("Hauptfenster/Geometrie")).toByteArray());
    const int baumBreite = lage.value(QStringLiteral("Hauptfenster/BaumBreite"), 0).toInt();
    if (baumBreite > 0) {
        m_teiler->setSizes({baumBreite, std::max(1, width() - baumBreite)});
        m_baumBreiteGemerkt = true;
    }
}

void TFmMain::fensterlageSpeichern()
{
    const QString datei = FensterlageDatei();
    if (datei.isEmpty())
        return;
    QSettings lage(datei, QSettings::IniFormat);
    lage.setValue(QStringLiteral("Hauptfenster/Geometrie"), saveGeometry());
    lage.setValue(QStringLiteral("Hauptfenster/BaumBreite"), m_teiler->sizes().value(0));
    lage.sync();
}

void TFmMain::startMeldungZeigen()
{
    const TBetrieb *b = AktBetrieb();
    if (m_programm->ProgrammstartMessage.isEmpty() || !b)
        return;
    const QString text = m_programm->ProgrammstartMessage;
    m_programm->ProgrammstartMessage.clear();
    pruefmeldungZeigen(*b, text);
}

void TFmMain::pruefmeldungZeigen(const TBetrieb &b, const QString &text)
{
    // Gruppiert und gezählt, die Schläge aufklappbar: bei großen Betrieben wären es sonst tausende Zeilen.
    TGruppenMeldung::TGruppen gruppen;
    for (const TStartMeldung::TGruppe &g : TStartMeldung::Gruppieren(text))
        gruppen.emplace_back(g.Titel, g.Eintraege);
    TGruppenMeldung d(QStringLiteral("Prüfung Bodenproben:"),
                      Zahltext::format(u"Betrieb: %s (%s)", QVariantList{b.BetName, b.WJVonAsString()}), gruppen, this);
    Meldung::Dienst().Ausfuehren(d);
}

void TFmMain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!m_ersteAnzeige)
        return;
    m_ersteAnzeige = false;
    if (!m_baumBreiteGemerkt) {
        // Ohne gemerkte Breite so breit, dass jede Beschriftung des Baums ganz zu lesen ist.
        const QAbstractItemView *ansicht = m_baum;
        const int breite = ansicht->sizeHintForColumn(0) + 2 * m_baum->frameWidth()
                           + m_baum->verticalScrollBar()->sizeHint().width() + 4;
        m_teiler->setSizes({breite, std::max(1, m_teiler->width() - breite)});
    }
    if (QWindow *w = windowHandle()) {
        m_dichte = w->screen() ? w->screen()->logicalDotsPerInch() : 0.0;
        connect(w, &QWindow::screenChanged, this, &TFmMain::bildschirmGeaendert);
    }
    QTimer::singleShot(0, this, &TFmMain::startMeldungZeigen);
}

void TFmMain::bildschirmGeaendert()
{
    const QScreen *s = windowHandle() ? windowHandle()->screen() : nullptr;
    const double neu = s ? s->logicalDotsPerInch() : m_dichte;
    if (qFuzzyCompare(neu, m_dichte))
        return;
    clientUpdateSperren();
    if (m_lastForm)
        m_lastForm->DpiGeaendert(m_dichte, neu);
    m_dichte = neu;
    clientUpdateFreigeben();
}

void TFmMain::closeEvent(QCloseEvent *e)
{
    // Ein offenes Formular wird zuerst geschlossen; nur ein gescheitertes Speichern hält das Fenster offen.
    if (!FormularSchliessen()) {
        e->ignore();
        return;
    }
    fensterlageSpeichern();
    e->accept();
}

bool TFmMain::eventFilter(QObject *objekt, QEvent *ereignis)
{
    if (ereignis->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(ereignis)->key() == Qt::Key_F1) {
        QWidget *w = QApplication::focusWidget();
        if (!w)
            w = QApplication::activeWindow();
        if (!w && objekt->isWidgetType())
            w = static_cast<QWidget *>(objekt);
        // Ein aus dem Menü geöffnetes Fenster mit eigenem Hilfedokument zeigt dieses.
        for (QWidget *p = w; p; p = p->parentWidget()) {
            const QString dokument = p->property(THilfeDokumente::Eigenschaft).toString();
            if (!dokument.isEmpty()) {
                HilfePdfOeffnen(dokument);
                return true;
            }
        }
        int nummer = 1;
        for (QWidget *p = w; p; p = p->parentWidget()) {
            const QVariant v = p->property("HilfeNummer");
            if (v.isValid()) {
                nummer = v.toInt();
                break;
            }
        }
        HilfeAnzeigen(nummer);
        return true;
    }
    return QMainWindow::eventFilter(objekt, ereignis);
}

int THauptfensterStart::ausfuehren()
{
    TFmMain fenster;
    if (!fenster.Starten())
        return 1;
    fenster.show();
    return QApplication::exec();
}
