#include "cli/hilfetexte.h"

#include <QFile>

#include <cstdio>
#include <map>

#ifndef KAMVERO_VERSION
#define KAMVERO_VERSION ""
#endif
#ifndef KAMVERO_RELEASE_DATUM
#define KAMVERO_RELEASE_DATUM ""
#endif

namespace Cli {

namespace {

using A = std::pair<QString, QString>;

const A nummer{QStringLiteral("NUMMER"), QStringLiteral("Betriebsnummer aus 1 bis 12 Ziffern.")};
const A wjVon{QStringLiteral("WJVON"), QStringLiteral("Beginn des Düngejahrs als Datum JJJJMMTT.")};

const std::map<QString, Hilfetext> &tabelle()
{
    static const std::map<QString, Hilfetext> t{
        {QStringLiteral("auswertung"),
         {QStringLiteral("Eine Auswertung eines Betriebsjahrs als PDF drucken oder ihre Tabellen zeigen."),
          QStringLiteral("Setzt eine Auswertungsvorlage mit den Tabellen und Variablen des Betriebsjahrs und schreibt "
                         "sie als PDF. Mit --tabellen werden statt dessen die Tabellen der Auswertungen mit ihrer "
                         "Zeilenzahl und die Variablen ausgegeben. Mit --werte wird die Vorlage gesetzt und jeder Wert, "
                         "den sie druckt, als Zeile ausgegeben: Schlag, Kultur, Tabelle.Spalte (oder Variable), Format "
                         "und gedruckter Text, durch Tabulatoren getrennt; so lässt sich von außen prüfen, ob ein "
                         "Bericht dieselben Zahlen zeigt wie die Formulare. --schlag schränkt die Tabelle AlleDaten auf "
                         "einen Schlag ein."),
          {nummer, wjVon,
           {QStringLiteral("VORLAGE"),
            QStringLiteral("Die Vorlage (.lst); ein Name ohne Ordner wird im Reportverzeichnis gesucht.")},
           {QStringLiteral("AUSGABE.pdf"), QStringLiteral("Die zu schreibende PDF-Datei.")},
           {QStringLiteral("--schlag ID"), QStringLiteral("Nur der Schlag mit dieser Nummer (SCHLAG_ID).")},
           {QStringLiteral("--tabellen"), QStringLiteral("Tabellen und Variablen auflisten statt zu drucken.")},
           {QStringLiteral("--werte"), QStringLiteral("Die gedruckten Werte der Vorlage als Tabelle ausgeben statt einer PDF.")}}}},
        {QStringLiteral("beispielbetrieb"),
         {QStringLiteral("Beispielbetrieb für das laufende Düngejahr anlegen."),
          QStringLiteral("Legt den Beispielbetrieb mit Schlägen, Bodenproben, Kulturen und Düngung für das laufende "
                         "Düngejahr an, zum Ausprobieren und für Schulungen. Ist er schon vorhanden, ändert ein "
                         "weiterer Aufruf nichts."),
          {{QStringLiteral("--waehlen"), QStringLiteral("Den Beispielbetrieb als zuletzt gewähltes Betriebsjahr "
                                                        "merken; kamvero öffnet ihn beim nächsten Start.")}}}},
        {QStringLiteral("berechnen"),
         {QStringLiteral("Bedarf eines Betriebsjahrs neu rechnen und je Kultur ausgeben."),
          QStringLiteral("Rechnet Düngebedarf und Bedarfsdeckung des Betriebsjahrs wie das Programm neu, speichert "
                         "die Kulturen und gibt je Schlag und Kultur Erntemenge und Bedarf an N, P2O5, K2O, MgO, CaO "
                         "und S als Tabelle mit Tabulatoren aus. Ein negativer Nettobedarf an P2O5, K2O oder MgO "
                         "ist ein Überschuss und steht als \"0 (Überschuss 23)\" da. Hat ein Schlag eine Bodenprobe "
                         "nach der DL-Methode und ist keine DL-Versorgungstabelle hinterlegt, wird nichts gerechnet "
                         "und die Meldung nennt den Schlag."),
          {nummer, wjVon}}},
        {QStringLiteral("betriebe"),
         {QStringLiteral("Alle Betriebsjahre auflisten."),
          QStringLiteral("Gibt je Betriebsjahr der Datenbank Betriebsnummer, Beginn des Düngejahrs und Namen aus, "
                         "durch Tabulatoren getrennt und nach Betriebsnummer und Düngejahr geordnet."),
          {}}},
        {QStringLiteral("betrieb-anlegen"),
         {QStringLiteral("Ein neues Betriebsjahr anlegen."),
          QStringLiteral("Legt einen Betrieb mit seinem ersten Düngejahr an oder ein weiteres Düngejahr eines "
                         "vorhandenen Betriebes. Ein schon vorhandenes Betriebsjahr wird abgelehnt."),
          {nummer, wjVon, {QStringLiteral("NAME"), QStringLiteral("Name des Betriebes, höchstens 75 Zeichen.")}}}},
        {QStringLiteral("betrieb-import"),
         {QStringLiteral("Ein Betriebsjahr aus einer Betriebsdatei (Schlagliste mit Stammdaten) anlegen."),
          QStringLiteral("Liest aus den ersten Zeilen der Datei Betriebsnummer (\"InVekoS-Nr\"), Düngejahr, Name und "
                         "Anschrift, prüft, dass das Betriebsjahr noch nicht vorhanden ist, legt es mit seinen "
                         "Stammdaten an und liest alle Schläge der Datei hinein, alles in einer Transaktion. Gibt das "
                         "angelegte Betriebsjahr, die Vorschau und die Meldung des Schlagimports aus; Rückgabewert 1, "
                         "wenn das Betriebsjahr nicht angelegt werden kann."),
          {{QStringLiteral("DATEI"), QStringLiteral("Die Betriebsdatei (.csv).")},
           {QStringLiteral("--monat MM"), QStringLiteral("Monat des Beginns des Düngejahrs, 01 bis 12; ohne die Option 01.")},
           {QStringLiteral("--probe"), QStringLiteral("Nur prüfen und die Vorschau ausgeben, nichts anlegen.")}}}},
        {QStringLiteral("betrieb-loeschen"),
         {QStringLiteral("Einen Betrieb oder eines seiner Düngejahre löschen."),
          QStringLiteral("Löscht ohne Rückfrage einen Betrieb mit allen Düngejahren oder, mit WJVON, nur dieses "
                         "Düngejahr. Vorher mit \"kamvero-cli sichern\" sichern."),
          {nummer, {QStringLiteral("WJVON"), QStringLiteral("Nur dieses Düngejahr löschen (Datum JJJJMMTT).")}}}},
        {QStringLiteral("bereinigen"),
         {QStringLiteral("Zeilen ohne Betriebsnummer aus allen Tabellen entfernen."),
          QStringLiteral("Entfernt in allen Tabellen der Datenbank die Zeilen, die keinem Betrieb gehören, und nennt "
                         "je Tabelle die Zahl der entfernten Zeilen oder \"keine Fehler gefunden\"."),
          {}}},
        {QStringLiteral("betrieb-kopieren"),
         {QStringLiteral("Ein Betriebsjahr unter neuen Betriebsnummern kopieren."),
          QStringLiteral("Speichert Kopien des Betriebsjahrs mit allen Listen unter fortlaufenden neuen "
                         "Betriebsnummern, beginnend mit ZIELNUMMER. Ist eine der Nummern schon vergeben, wird nichts "
                         "geschrieben."),
          {nummer, wjVon, {QStringLiteral("ZIELNUMMER"), QStringLiteral("Betriebsnummer der ersten Kopie.")},
           {QStringLiteral("ANZAHL"), QStringLiteral("Zahl der Kopien (1 bis 1000, ohne Angabe 1).")}}}},
        {QStringLiteral("betriebsnummer-aendern"),
         {QStringLiteral("Einem Betrieb eine neue Betriebsnummer geben."),
          QStringLiteral("Gibt allen Düngejahren des Betriebes die neue Nummer. Gibt es schon einen Betrieb mit "
                         "dieser Nummer, wird abgelehnt."),
          {nummer, {QStringLiteral("NEUENUMMER"), QStringLiteral("Die neue Betriebsnummer aus 1 bis 12 Ziffern.")}}}},
        {QStringLiteral("bilanz"),
         {QStringLiteral("Bedarfsdeckung und organischen Stickstoff je Hektar ausgeben."),
          QStringLiteral("Rechnet das Betriebsjahr neu und gibt je Schlag und Kultur den Netto-N-Bedarf und den "
                         "Restbedarf an N, P2O5 und K2O nach der geplanten und nach der dokumentierten Düngung aus. "
                         "Die letzte Zeile nennt den Stickstoff aus organischen Düngern je Hektar im Betrieb gegen "
                         "die Grenze von 170 kg N."),
          {nummer, wjVon}}},
        {QStringLiteral("duengejahr-aendern"),
         {QStringLiteral("Ein Düngejahr auf einen anderen Beginn verschieben."),
          QStringLiteral("Verschiebt das Betriebsjahr mit allen Daten auf den neuen Beginn. Ein schon vorhandenes "
                         "Düngejahr des Betriebes wird nicht überschrieben."),
          {nummer, wjVon,
           {QStringLiteral("NEUERBEGINN"), QStringLiteral("Neuer Beginn inkl. Monat und Tag, etwa 20210101.")}}}},
        {QStringLiteral("ertraege"),
         {QStringLiteral("Durchschnittserträge eines Betriebsjahrs als csv schreiben oder einlesen."),
          QStringLiteral("Schreibt die Ertragsreihe außerhalb (oder mit --n-kulisse innerhalb) der N-Kulisse im "
                         "Format des Formulars Durchschnittserträge oder liest eine solche Datei ein. Eine Datei mit "
                         "falscher Kopfzeile oder zu kurzen Zeilen ändert nichts. Hat die Reihe schon Erträge, muss "
                         "--ueberschreiben oder --anfuegen angegeben werden."),
          {nummer, wjVon,
           {QStringLiteral("--export DATEI"), QStringLiteral("Die Reihe in diese Datei schreiben.")},
           {QStringLiteral("--import DATEI"), QStringLiteral("Die Erträge dieser Datei übernehmen und speichern.")},
           {QStringLiteral("--n-kulisse"), QStringLiteral("Die Reihe für Schläge in der N-Kulisse.")},
           {QStringLiteral("--ueberschreiben"), QStringLiteral("Die vorhandenen Erträge der Reihe ersetzen.")},
           {QStringLiteral("--anfuegen"), QStringLiteral("Die Erträge der Datei an die Reihe anfügen.")}}}},
        {QStringLiteral("nkulisse"),
         {QStringLiteral("Korrigierten N-Düngebedarf der Kulturen in der N-Kulisse ausgeben."),
          QStringLiteral("Gibt je Kultur eines aktiven Schlags in der N-Kulisse (ohne Herbstdüngung) Schlag, Kultur, "
                         "Fläche, Netto-N-Bedarf und den korrigierten Bedarf in kg N/ha aus; Kulturen ohne Korrektur "
                         "zeigen den Startwert von 80 % des Nettobedarfs. Danach folgen die betriebliche Summe der "
                         "80-%-Werte, die Summe der korrigierten Werte und die Bedarfsdeckung (darf nicht unter 0 "
                         "fallen). Ohne --auf-80 wird nichts gespeichert."),
          {nummer, wjVon,
           {QStringLiteral("--auf-80"), QStringLiteral("Alle gezeigten Kulturen auf 80 % des Nettobedarfs setzen und "
                                                       "speichern.")}}}},
        {QStringLiteral("karte-import"),
         {QStringLiteral("Feldgrenzen aus einer Datei des Flächenantrags einlesen."),
          QStringLiteral("Liest Shapefile (mit .prj), GeoPackage, GeoJSON, GML oder KML über GDAL/OGR, rechnet die "
                         "Flächen nach ETRS89/UTM um (EPSG 25832 oder 25833) und ordnet jedes Objekt einem Schlag zu: "
                         "über die FLIK, dann die Nummer im Flächenantrag, dann den Namen. Die Spalten der Datei werden "
                         "nach üblichen Namen vorgeschlagen (FLIK, SCHLAGNR, SCHLAGBEZ, FLAECHE, NUTZUNG, ohne Rücksicht "
                         "auf Groß- und Kleinschreibung). Nicht zugeordnete Objekte werden neue Schläge. Vor dem Speichern "
                         "steht die Vorschau je Objekt mit Aktion, Fläche aus der Geometrie neben der gespeicherten "
                         "(Abweichung über 2 % markiert) und reparierten Geometrien. Eine Datei ohne Koordinatensystem, "
                         "Punkte, Linien, leere Geometrien, Flächen außerhalb Deutschlands oder eine beschädigte Datei "
                         "werden mit Datei und Objekt gemeldet; dann wird nichts gespeichert."),
          {nummer, wjVon, {QStringLiteral("DATEI"), QStringLiteral("Die Geodatei mit den Feldgrenzen.")},
           {QStringLiteral("--zuordnung"),
            QStringLiteral("Spalten selbst zuordnen als SCHLUESSEL=SPALTE, durch Kommas getrennt, etwa FLIK=FLIK_NR, "
                           "SCHLAGNR=NR, SCHLAGBEZ=NAME, FLAECHE=HA oder NUTZUNG=NC; ein leerer Wert löscht die "
                           "Zuordnung.")},
           {QStringLiteral("--probe"), QStringLiteral("Nur die Vorschau ausgeben, nichts speichern.")},
           {QStringLiteral("--epsg N"), QStringLiteral("Koordinatensystem einer Datei ohne eigenes, meist 25832.")},
           {QStringLiteral("--ohne-neue"), QStringLiteral("Nicht zugeordnete Objekte auslassen statt neue Schläge anzulegen.")}}}},
        {QStringLiteral("karte-export"),
         {QStringLiteral("Schläge mit Feldgrenzen und ihren Zahlen als GeoJSON oder GeoPackage schreiben."),
          QStringLiteral("Schreibt jeden Schlag mit Feldgrenze mit Name, FLIK, Kultur, Fläche, N-Kulisse, N-Bedarf "
                         "brutto, netto und korrigiert, geplantem und dokumentiertem N, Restbedarf nach Planung und "
                         "Dokumentation, P2O5 und K2O (kg/ha, wie in den Auswertungen). Die Endung wählt das Format: "
                         ".geojson (WGS 84) oder .gpkg (ETRS89/UTM)."),
          {nummer, wjVon, {QStringLiteral("DATEI"), QStringLiteral("Die zu schreibende Datei (.geojson oder .gpkg).")}}}},
        {QStringLiteral("nitratgebiet"),
         {QStringLiteral("Schläge mit einer Kulisse der nitratbelasteten Gebiete verschneiden."),
          QStringLiteral("Liest die Gebietskulisse (jedes Format wie bei karte-import), rechnet je Schlag mit Feldgrenze "
                         "die Fläche im Gebiet und ihren Anteil und schlägt das Kennzeichen N-Kulisse für Schläge vor, "
                         "deren Fläche im Gebiet die Schwelle erreicht (Vorgabe 0,1 ha; eine Berührung an der Kante zählt "
                         "nicht). Entfernt wird das Kennzeichen nie. Ohne --ja wird nichts gespeichert; mit --ja läuft "
                         "die Änderung durch die Prüfung der N-Kulisse wie im Schlagformular."),
          {nummer, wjVon, {QStringLiteral("DATEI"), QStringLiteral("Die Gebietskulisse.")},
           {QStringLiteral("--ab HEKTAR"), QStringLiteral("Schwelle der Fläche im Gebiet in ha.")},
           {QStringLiteral("--ja"), QStringLiteral("Den Vorschlag übernehmen und speichern.")},
           {QStringLiteral("--epsg N"), QStringLiteral("Koordinatensystem einer Datei ohne eigenes.")}}}},
        {QStringLiteral("folgejahr"),
         {QStringLiteral("Das nächste Düngejahr eines Betriebes anlegen (Jahreswechsel)."),
          QStringLiteral("Legt aus dem Betriebsjahr das folgende Düngejahr an und gibt die Meldung des "
                         "Jahreswechsels aus. Gibt es das Folgejahr schon, bleibt es ohne --ersetzen unverändert "
                         "und der Befehl meldet einen Fehler."),
          {nummer, wjVon,
           {QStringLiteral("--ersetzen"), QStringLiteral("Ein vorhandenes Folgejahr durch das neu angelegte ersetzen.")}}}},
        {QStringLiteral("formel"),
         {QStringLiteral("Eine Formel des Regelwerks auswerten."),
          QStringLiteral("Wertet eine Formel wie in Bedarf.ini streng von links nach rechts aus und gibt das "
                         "Ergebnis mit Dezimalkomma aus. Beispiel: kamvero-cli formel .A+.B*.C A=1 B=2 C=3 "
                         "ergibt 9."),
          {{QStringLiteral("FORMEL"), QStringLiteral("Die Formel; .NAME liest einen Wert, c0,8 ist eine Konstante.")},
           {QStringLiteral("NAME=WERT"), QStringLiteral("Ein Wert für .NAME, Zahlen mit Dezimalkomma.")}}}},
        {QStringLiteral("mineralduenger-export"),
         {QStringLiteral("Die eigenen Mineraldünger eines Betriebsjahrs als csv-Datei schreiben."),
          QStringLiteral("Schreibt die eigenen Mineraldünger in eine \";\"-getrennte Datei in Windows-1252: "
                         "Kommentarzeilen, die Kopfzeile mit neun Spalten und eine Zeile je Dünger mit den Gehalten "
                         "in Prozent (vier Nachkommastellen, Dezimalkomma)."),
          {nummer, wjVon, {QStringLiteral("DATEI"), QStringLiteral("Die zu schreibende csv-Datei.")}}}},
        {QStringLiteral("mineralduenger-import"),
         {QStringLiteral("Eigene Mineraldünger aus einer csv-Datei in ein Betriebsjahr einlesen."),
          QStringLiteral("Liest eine Datei im Format von mineralduenger-export ganz, bevor etwas geändert wird: eine "
                         "falsche Kopfzeile oder eine Zeile mit zu wenigen Spalten wird mit Datei und Zeile gemeldet "
                         "und nichts wird eingelesen. Sonst werden die Dünger angefügt und in einer Transaktion "
                         "gespeichert."),
          {nummer, wjVon, {QStringLiteral("DATEI"), QStringLiteral("Die zu lesende csv-Datei.")},
           {QStringLiteral("--ueberschreiben"), QStringLiteral("Die vorhandenen eigenen Mineraldünger vorher entfernen.")}}}},
        {QStringLiteral("pfade"),
         {QStringLiteral("Die Ordner und die Konfigurationsdatei anzeigen."),
          QStringLiteral("Zeigt Programmverzeichnis, Datenverzeichnis (Konfig/, Report/, DBUpdates/, DB.sql), "
                         "Konfigurationsdatei, Datenbank- und Sicherungsverzeichnis. Beim ersten Aufruf legt er "
                         "die Konfigurationsdatei mit den Vorgaben an."),
          {}}},
        {QStringLiteral("psm-register"),
         {QStringLiteral("Das amtliche Pflanzenschutzmittelverzeichnis in die Mittellisten lesen."),
          QStringLiteral("Liest den JSON-Export des Pflanzenschutzmittelverzeichnisses (Ressourcen mittel, wirkstoff, "
                         "wirkstoff_gehalt, awg, awg_aufwand, awg_kultur, awg_schadorg, parallelimport_gueltig; dazu "
                         "mittel_abgelaufen, zusatzstoff, kode, stand und weitere, wenn vorhanden) und schreibt "
                         "PSM.csv, PSM_abgelaufen.csv, PSM_PI.csv und PSM_Zusatzstoffe.csv im Konfigurationsordner neu: "
                         "alle vier oder keine, die bisherigen bleiben als Satz im Ordner PSM_Sicherung_<Zeitpunkt>. "
                         "Mittel, deren Zulassung vor dem Stand endete, kommen mit ihren Fristen in die Liste der "
                         "abgelaufenen. Quelle und Stand stehen danach in PSM_Quelle.ini. Ein Fehler nennt Datei und "
                         "Datensatz; dann bleibt alles, wie es war."),
          {{QStringLiteral("DATEI|ORDNER"),
            QStringLiteral("Eine zusammengefasste Datei {\"mittel\": {...}, \"awg\": {...}, ...} oder ein Ordner "
                           "gespeicherter Antworten (mittel.json, awg.json, bei mehreren Seiten mittel_1.json, ...).")},
           {QStringLiteral("--probe"), QStringLiteral("Nur lesen und prüfen, nichts schreiben.")}}}},
        {QStringLiteral("pruefen"),
         {QStringLiteral("Die Prüfungen eines Betriebsjahrs ausführen."),
          QStringLiteral("Rechnet das Betriebsjahr neu und gibt die Hinweise der Prüfungen zu Bodenproben, Kulturen "
                         "und Weidetieren aus, danach unter \"Überschrittene Grenzen:\" jede überschrittene Grenze "
                         "nach Regel geordnet (170-kg-N-Obergrenze, Wirtschaftsdüngerlager, N-Düngebedarf, "
                         "Herbstdüngung, N-Kulisse über 80 %, Sperrfristen aus Konfig/Sperrfristen.csv, Daten "
                         "außerhalb des Düngejahres, Pflanzenschutz, unmögliche Werte) mit Schlag, Kultur, Wert und "
                         "Grenze; ist alles in Ordnung, gibt er nichts aus."),
          {nummer, wjVon}}},
        {QStringLiteral("orva"),
         {QStringLiteral("Ein Betriebsjahr als ORVA-XML-Datei schreiben."),
          QStringLiteral("Rechnet das Betriebsjahr neu, gibt die Hinweise der Prüfung vor der Übergabe aus und prüft "
                         "Schläge, Dünger, N-Kulisse und eingelesene 170-kg-N-Daten. Gibt es Fehler, stehen sie auf "
                         "der Fehlerausgabe und es wird keine Datei geschrieben (Rückgabewert 1); sonst wird das ganze "
                         "Dokument aufgebaut und erst dann geschrieben."),
          {nummer, wjVon, {QStringLiteral("DATEI.xml"), QStringLiteral("Die zu schreibende Datei (ORVA_*.xml).")}}}},
        {QStringLiteral("schlag-export"),
         {QStringLiteral("Die Schläge eines Betriebsjahrs als Schlagliste (CSV) schreiben."),
          QStringLiteral("Schreibt alle Schläge des Betriebsjahrs mit Bodenprobe, Vorfrucht und Dünger der Vorjahre "
                         "als \";\"-getrennte Schlagliste in Windows-1252, wie der Knopf im Formular Schläge. Mit "
                         "--erweitert folgen jedem Schlag seine Kulturen mit geplanter und dokumentierter Düngung und "
                         "am Ende die verfügbaren Wirtschaftsdünger. Vorher werden die Identifier der Schläge neu "
                         "gebildet und gespeichert; Schläge, die beim Einlesen nicht eindeutig wären, stehen auf der "
                         "Fehlerausgabe."),
          {nummer, wjVon, {QStringLiteral("DATEI"), QStringLiteral("Die zu schreibende Schlagliste (.csv).")},
           {QStringLiteral("--erweitert"), QStringLiteral("Auch Kulturen, Düngung und Wirtschaftsdünger schreiben.")}}}},
        {QStringLiteral("schlag-import"),
         {QStringLiteral("Eine Schlagliste (CSV) in ein Betriebsjahr einlesen."),
          QStringLiteral("Liest eine Schlagliste ganz und prüft jede Zeile, ordnet die Zeilen über die Spalte "
                         "SchlagIdent den Schlägen zu, aktualisiert gefundene Schläge und fügt neue an; enthält die "
                         "Datei Kulturen, ersetzen sie die Kulturen des Schlags. Alles wird in einer Transaktion "
                         "gespeichert und die Zusammenfassung ausgegeben. Vorher steht die Vorschau: je Datenzeile "
                         "die Aktion, je geänderter Zelle alter und neuer Wert, abgewiesene Zeilen mit Grund, "
                         "unlesbare Zahlen (sie lassen den gespeicherten Wert stehen) und neue Schläge, deren FLIK "
                         "oder Antragsnummer schon vergeben ist (sie werden übergangen). Eine kaputte Zeile nennt "
                         "Datei und Zeile und ändert nichts; Rückgabewert 1, wenn nichts importiert werden konnte."),
          {nummer, wjVon, {QStringLiteral("DATEI"), QStringLiteral("Die Schlagliste (.csv).")},
           {QStringLiteral("--probe"), QStringLiteral("Nur die Vorschau ausgeben, nichts speichern.")},
           {QStringLiteral("--doppelte-anfuegen"),
            QStringLiteral("Neue Schläge auch dann anfügen, wenn ihre FLIK oder Antragsnummer schon vergeben ist.")}}}},
        {QStringLiteral("sichern"),
         {QStringLiteral("Einen Betrieb, ein Betriebsjahr oder alle Betriebe als ZIP-Datei sichern."),
          QStringLiteral("Sichert einen Betrieb mit allen Düngejahren oder, mit WJVON, ein Düngejahr als ZIP-Datei "
                         "und gibt ihren Namen aus. Mit --alle erhält jeder Betrieb eine eigene Datei; der "
                         "Fortschritt erscheint dann auf der Standardfehlerausgabe, das Protokoll auf der "
                         "Standardausgabe."),
          {nummer, {QStringLiteral("WJVON"), QStringLiteral("Nur dieses Düngejahr sichern (Datum JJJJMMTT).")},
           {QStringLiteral("--alle"), QStringLiteral("Alle Betriebe sichern.")},
           {QStringLiteral("--ziel ORDNER"),
            QStringLiteral("Ordner der Sicherung; ohne die Option das Sicherungsverzeichnis (siehe pfade).")}}}},
        {QStringLiteral("tessaro-import"),
         {QStringLiteral("170-kg-N-Daten aus Tessaro in ein Betriebsjahr einlesen."),
          QStringLiteral("Liest die XML-Datei aus Tessaro, prüft ihren Kopf (Betrieb:, Jahr:, Tessaro:) gegen das "
                         "Betriebsjahr und speichert ihre Zeilen unverändert; vorhandene Zeilen werden ersetzt. "
                         "Weicht der Kopf ab oder sind schon Daten vorhanden, wird ohne --ja nichts geändert "
                         "(Rückgabewert 1). Eine Datei ohne gültigen Kopf und eine Zeile mit mehr als 200 Zeichen "
                         "werden abgewiesen."),
          {nummer, wjVon, {QStringLiteral("DATEI"), QStringLiteral("Die Datei aus Tessaro (ORVA_170kgN_*.xml).")},
           {QStringLiteral("--ja"), QStringLiteral("Trotz Abweichungen oder vorhandener Daten einlesen.")}}}},
        {QStringLiteral("tessaro-text"),
         {QStringLiteral("Die eingelesenen 170-kg-N-Daten eines Betriebsjahrs zeigen."),
          QStringLiteral("Gibt die gespeicherten Zeilen der 170-kg-N-Daten in der Reihenfolge der Datei aus, ohne "
                         "XML-Deklaration und Kommentare; mit --roh alle Zeilen, wie sie in der Datei standen."),
          {nummer, wjVon, {QStringLiteral("--roh"), QStringLiteral("Alle Zeilen, auch Deklaration und Kommentare.")}}}},
        {QStringLiteral("updates-signieren"),
         {QStringLiteral("Prüfzeilen der Aktualisierungsskripte schreiben (für Entwickler)."),
          QStringLiteral("Schreibt in jedes Aktualisierungsskript unter DBUpdates/ die Prüfzeile, an der das "
                         "Programm unveränderte Skripte erkennt, und gibt die Namen der Skripte aus. Nur mit der "
                         "Entwicklereinstellung [Programm] Entwickler=1 in Konfig.ini."),
          {}}},
        {QStringLiteral("vorlage-pdf"),
         {QStringLiteral("Eine Reportvorlage mit Daten aus JSON als PDF setzen."),
          QStringLiteral("Setzt eine Reportvorlage mit den Tabellen und Variablen aus einer JSON-Datei und schreibt "
                         "das Ergebnis als PDF."),
          {{QStringLiteral("VORLAGE"),
            QStringLiteral("Die Vorlage; ein Name ohne Ordner, den es hier nicht gibt, wird im Reportverzeichnis "
                           "gesucht.")},
           {QStringLiteral("DATEN.json"), QStringLiteral("Tabellen und Variablen des Reports.")},
           {QStringLiteral("AUSGABE.pdf"), QStringLiteral("Die zu schreibende PDF-Datei.")}}}},
        {QStringLiteral("zuteilung-uebernehmen"),
         {QStringLiteral("Die geplanten Düngergaben in die Dokumentation übernehmen."),
          QStringLiteral("Ersetzt die dokumentierten Gaben durch Kopien der geplanten (noch ohne Ausbringungsdatum) und "
                         "speichert sie mit den neu gerechneten Kulturen in einer Transaktion. Ohne Option gilt das für "
                         "Wirtschafts- und Mineraldünger. Gibt es schon dokumentierte Gaben, wird nur mit --ja "
                         "überschrieben."),
          {nummer, wjVon, {QStringLiteral("--org"), QStringLiteral("Nur die Wirtschaftsdünger übernehmen.")},
           {QStringLiteral("--min"), QStringLiteral("Nur die Mineraldünger übernehmen.")},
           {QStringLiteral("--ja"), QStringLiteral("Vorhandene Dokumentation überschreiben.")}}}},
        {QStringLiteral("zuteilungen"),
         {QStringLiteral("Die Zuteilungen eines Modus mit Restbedarf ausgeben."),
          QStringLiteral("Rechnet das Betriebsjahr neu und gibt wie das Zuteilungsformular je aktivem Schlag und Kultur "
                         "die Gaben (GABE) mit ihren Nährstoffen in kg/ha, den Restbedarf nach allen Gaben (REST), bei "
                         "Herbstdüngung die Herbstgrenze (HERBST) und zuletzt die Infozeile aus; bei Wirtschaftsdünger "
                         "mit dem organischen N im Betriebsdurchschnitt gegen die 170-kg-N-Grenze."),
          {nummer, wjVon,
           {QStringLiteral("MODUS"), QStringLiteral("100090 Planung organisch, 100100 Planung mineralisch, 100110 "
                                                    "Dokumentation organisch, 100120 Dokumentation mineralisch.")}}}},
        {QStringLiteral("zuruecksichern"),
         {QStringLiteral("Eine Sicherung einlesen."),
          QStringLiteral("Liest eine mit sichern oder im Programm erstellte ZIP-Datei ein und gibt das Protokoll aus. "
                         "Eine Gesamtsicherung ersetzt ohne Rückfrage alle Jahre des Betriebs. Eine Sicherung eines "
                         "Düngejahrs, das es in der Datenbank schon gibt, ersetzt es nur mit --ja; sonst bleibt es "
                         "unverändert und der Befehl endet mit 1."),
          {{QStringLiteral("DATEI.zip"), QStringLiteral("Die Sicherung.")},
           {QStringLiteral("--ja"), QStringLiteral("Ein vorhandenes Düngejahr ersetzen.")}}}},
    };
    return t;
}

const QString einleitung = QStringLiteral(
    "kamvero-cli erledigt Aufgaben von Kamvero ohne Fenster: Betriebsjahre anlegen, auflisten und löschen, den "
    "Düngebedarf rechnen, Bedarfsdeckung und Prüfungen ausgeben, Betriebe sichern und zurücksichern, das "
    "Folgejahr anlegen. Es arbeitet auf derselben Datenbank und mit derselben Konfiguration wie das Programm "
    "kamvero. Eine lokale Datenbank ([Datenbank] PROTOCOL=Local in Konfig.ini) öffnet immer nur ein Prozess: "
    "läuft das Programm, wird kamvero-cli mit einer Meldung abgewiesen und ändert nichts; den Befehl nach dem "
    "Beenden des Programms wiederholen. Liegt die Datenbank auf einem Firebird-Server (PROTOCOL=TCPIP), "
    "arbeiten beide nebeneinander, etwa für eine nächtliche Sicherung mit sichern --alle.");
const QString rueckgabe = QStringLiteral("0 Erfolg, 1 fachlicher Fehler (Meldung auf der Standardfehlerausgabe), "
                                         "2 falscher Aufruf.");

const QString &kurzOderLeer(const QString &befehl)
{
    static const QString leer;
    const Hilfetext *h = hilfetext(befehl);
    return h ? h->kurz : leer;
}

// Bricht Absätze an Wortgrenzen auf höchstens 79 Zeichen je Zeile um, jede Zeile mit einzug davor.
QString umbrechen(const QString &text, int einzug)
{
    const QString vorn(einzug, u' ');
    QString r;
    const QStringList absaetze = text.split(QStringLiteral("\n\n"));
    for (qsizetype a = 0; a < absaetze.size(); ++a) {
        if (a > 0)
            r += u'\n';
        QString zeile;
        for (const QString &wort : absaetze[a].split(u' ', Qt::SkipEmptyParts)) {
            if (!zeile.isEmpty() && vorn.size() + zeile.size() + 1 + wort.size() > 79) {
                r += vorn + zeile + u'\n';
                zeile.clear();
            }
            zeile += (zeile.isEmpty() ? QString() : QStringLiteral(" ")) + wort;
        }
        r += vorn + zeile + u'\n';
    }
    return r;
}

// Text für roff: Rückstriche und Bindestriche maskieren, Zeilen nie mit Punkt oder Apostroph beginnen.
QString roff(const QString &text)
{
    QString r = text;
    r.replace(u'\\', QStringLiteral("\\e"));
    r.replace(u'-', QStringLiteral("\\-"));
    if (r.startsWith(u'.') || r.startsWith(u'\''))
        r.prepend(QStringLiteral("\\&"));
    return r;
}

} // namespace

const Hilfetext *hilfetext(const QString &befehl)
{
    const auto it = tabelle().find(befehl);
    return it == tabelle().end() ? nullptr : &it->second;
}

void allgemeineHilfe(QTextStream &out)
{
    out << QStringLiteral("Aufruf: kamvero-cli BEFEHL [ARGUMENTE]\n"
                          "       kamvero-cli BEFEHL --help\n\n")
        << umbrechen(einleitung, 0) << QStringLiteral("\nBefehle:\n");
    for (const auto &[name, eintrag] : register_()) {
        out << QStringLiteral("  ") << eintrag.aufruf << u'\n';
        if (const QString &k = kurzOderLeer(name); !k.isEmpty())
            out << QStringLiteral("      ") << k << u'\n';
    }
    out << u'\n' << umbrechen(QStringLiteral("Rückgabewert: ") + rueckgabe, 0)
        << QStringLiteral("Mehr zu einem Befehl: kamvero-cli BEFEHL --help; alles in man kamvero-cli.\n");
}

void befehlsHilfe(QTextStream &out, const QString &befehl, const BefehlsEintrag &eintrag)
{
    out << QStringLiteral("Aufruf: kamvero-cli ") << eintrag.aufruf << u'\n';
    const Hilfetext *h = hilfetext(befehl);
    if (!h)
        return;
    out << u'\n' << umbrechen(h->beschreibung, 0);
    if (!h->argumente.empty()) {
        out << QStringLiteral("\nArgumente und Optionen:\n");
        for (const auto &[arg, erklaerung] : h->argumente)
            out << QStringLiteral("  ") << arg << u'\n' << umbrechen(erklaerung, 6);
    }
}

QString handbuchseite()
{
    QString s;
    QTextStream out(&s);
    out << QStringLiteral(".\\\" -*- coding: UTF-8 -*-\n"
                          ".\\\" Erzeugt mit kamvero-cli --man aus den Hilfetexten der Befehle.\n")
        << QStringLiteral(".TH KAMVERO\\-CLI 1 \"%1\" \"Kamvero %2\" \"Kamvero\"\n")
               .arg(QStringLiteral(KAMVERO_RELEASE_DATUM), QStringLiteral(KAMVERO_VERSION))
        // Deutscher Text: keine Silbentrennung nach englischen Mustern, linksbündig.
        << QStringLiteral(".nh\n.ad l\n")
        << QStringLiteral(".SH NAME\nkamvero\\-cli \\- Kamvero auf der Kommandozeile\n"
                          ".SH ÜBERSICHT\n.B kamvero\\-cli\n.I BEFEHL\n.RI [ ARGUMENTE ]\n.br\n"
                          ".B kamvero\\-cli\n.I BEFEHL\n.B \\-\\-help\n.br\n.B kamvero\\-cli \\-\\-help\n"
                          ".SH BESCHREIBUNG\n")
        << roff(einleitung) << QStringLiteral("\n.SH BEFEHLE\n");
    for (const auto &[name, eintrag] : register_()) {
        out << QStringLiteral(".TP\n.B ") << roff(eintrag.aufruf) << u'\n';
        const Hilfetext *h = hilfetext(name);
        if (!h)
            continue;
        const QStringList absaetze = h->beschreibung.split(QStringLiteral("\n\n"));
        for (qsizetype i = 0; i < absaetze.size(); ++i)
            out << (i > 0 ? QStringLiteral(".IP\n") : QString()) << roff(absaetze[i]) << u'\n';
        if (h->argumente.empty())
            continue;
        out << QStringLiteral(".RS\n");
        for (const auto &[arg, erklaerung] : h->argumente)
            out << QStringLiteral(".TP\n.B ") << roff(arg) << u'\n' << roff(erklaerung) << u'\n';
        out << QStringLiteral(".RE\n");
    }
    out << QStringLiteral(".SH RÜCKGABEWERT\n") << roff(rueckgabe) << u'\n'
        << QStringLiteral(".SH DATEIEN\n"
                          ".TP\n.I ~/.config/Velmora/Konfig.ini\n"
                          "Die Einstellungen, beim ersten Aufruf mit den Vorgaben angelegt.\n"
                          ".TP\n.I ~/Documents/Velmora/Datenbank/Velmora.fdb\n"
                          "Die lokale Datenbank (der Dokumentenordner folgt den XDG-Benutzerordnern).\n"
                          ".TP\n.I /usr/share/kamvero/\n"
                          "Mitgelieferte Daten: Konfig/ mit den Nachschlagetabellen und dem Regelwerk, Report/, "
                          "DBUpdates/ und DB.sql. Liegt Konfig/ neben dem Programm, gilt dieser Ordner "
                          "(tragbare Aufstellung).\n");
    out.flush();
    return s;
}

std::optional<int> hilfeAusfuehren(const QStringList &argumente, Ausgabe &aus)
{
    const QString &erstes = argumente.first();
    if (erstes == u"--help" || erstes == u"-h" || erstes == u"hilfe") {
        allgemeineHilfe(aus.out);
        return 0;
    }
    if (erstes == u"--man") {
        const QByteArray text = handbuchseite().toUtf8();
        if (argumente.size() < 2) {
            aus.out.flush();
            std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
            return 0;
        }
        QFile f(argumente[1]);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size() || !f.flush()) {
            aus.err << QStringLiteral("Handbuchseite nicht geschrieben: ") << argumente[1] << QStringLiteral(": ")
                    << f.errorString() << u'\n';
            return 1;
        }
        return 0;
    }
    const auto it = register_().find(erstes);
    if (it != register_().end() && argumente.mid(1).contains(QStringLiteral("--help"))) {
        befehlsHilfe(aus.out, it->first, it->second);
        return 0;
    }
    return std::nullopt;
}

} // namespace Cli
