#!/usr/bin/env bash
# Bildschirmfoto des Hauptfensters für die README: legt in einem temporären HOME den Beispielbetrieb an
# (als zuletzt gewähltes Betriebsjahr), startet kamvero unter Xvfb, öffnet das Formular "Adressdaten",
# speichert das Fenster als docs/hauptfenster.png (oder in die als erstes Argument genannte Datei) und
# beendet das Programm über "Datei" > "Beenden".
# KAMVERO_BIN=<Ordner> nimmt fertige Programme statt build/bin (fehlen sie, wird gebaut);
# ABWAERTS=<n> wählt den n-ten Eintrag unter dem ersten Knoten des Navigationsbaums (Vorgabe 1: Adressdaten);
# BREITE=<Pixel> und HOEHE=<Pixel> geben die Fenstergröße vor (Vorgabe 1366×768, ein Laptopbildschirm;
# etwa BREITE=1024 HOEHE=700 für einen kleinen).
# KLICK="<x> <y>" klickt danach an diese Stelle des Fensters, TASTEN="<Taste> ..." drückt dann diese Tasten
# (etwa KLICK="700 300" TASTEN=End: ein breites Gitter ganz nach rechts rollen).
# --formulare nimmt nacheinander jedes Arbeitsformular auf (docs/schlaege.png, docs/bodenproben.png, ...),
# in der Größe aus BREITE/HOEHE; mit ZIELORDNER=<Ordner> dorthin statt nach docs/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--formulare" ]; then
    # Schritte abwärts im aufgeklappten Baum (Menübaum.ini) -> Bild
    for eintrag in 1:hauptfenster 2:schlaege 3:karte 4:bodenproben 6:vorfruechte 7:duengervorjahre 8:durchschnittsertraege \
        9:durchschnittsertraege-nkulisse 11:kulturen 12:nkulisse 14:organischer_duenger 15:mineralduenger \
        17:zuteilung-org-planung 18:zuteilung-mineral-planung 20:zuteilung-org-doku 21:zuteilung-mineral-doku \
        22:weidehaltung 23:pflanzenschutz 24:pruefliste; do
        ABWAERTS="${eintrag%%:*}" "$0" "${ZIELORDNER:-docs}/${eintrag#*:}.png"
    done
    exit 0
fi
ZIEL="${1:-docs/hauptfenster.png}"
BIN="${KAMVERO_BIN:-build/bin}"
export ABWAERTS="${ABWAERTS:-1}" KLICK="${KLICK:-}" TASTEN="${TASTEN:-}"
export BREITE="${BREITE:-1366}" HOEHE="${HOEHE:-768}"

if ! command -v xvfb-run >/dev/null || ! command -v xwininfo >/dev/null || ! command -v xdotool >/dev/null \
    || [ ! -x /usr/bin/import ]; then
    scripts/abhaengigkeiten.sh
fi
if [ ! -x "$BIN/kamvero" ] || [ ! -x "$BIN/kamvero-cli" ]; then
    scripts/bauen.sh
    BIN=build/bin
fi
BIN="$(cd "$BIN" && pwd)"
mkdir -p "$(dirname "$ZIEL")"
ZIEL="$(cd "$(dirname "$ZIEL")" && pwd)/$(basename "$ZIEL")"

TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
export TMP HOME="$TMP/home" XDG_CONFIG_HOME="$TMP/home/.config" XDG_DATA_HOME="$TMP/home/.local/share"
export XDG_CACHE_HOME="$TMP/home/.cache" XDG_RUNTIME_DIR="$TMP/laufzeit" LC_ALL=C.UTF-8
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

"$BIN/kamvero-cli" beispielbetrieb --waehlen

cat > "$TMP/foto.sh" <<'INNEN'
#!/usr/bin/env bash
set -euo pipefail
BIN="$1"; ZIEL="$2"
"$BIN/kamvero" >"$TMP/kamvero.log" 2>&1 &
PID=$!
# Regulär über das Menü beenden; hilft das nicht, hart (die eingebettete Datenbank fängt SIGTERM ab,
# die Daten sind ohnehin temporär).
beenden() {
    if kill -0 "$PID" 2>/dev/null && [ -n "${fenster:-}" ]; then
        xdotool mousemove --window "$fenster" 25 8 click 1 2>/dev/null || true   # Menü "Datei"
        sleep 0.7
        xdotool key Up Return 2>/dev/null || true                                # letzter Eintrag "Beenden"
    fi
    for _ in $(seq 1 20); do kill -0 "$PID" 2>/dev/null || break; sleep 0.5; done
    kill -KILL "$PID" 2>/dev/null || true
    wait "$PID" 2>/dev/null || true
}
trap beenden EXIT
fenster=""
for _ in $(seq 1 120); do
    if ! kill -0 "$PID" 2>/dev/null; then
        echo "kamvero hat sich vorzeitig beendet:" >&2; cat "$TMP/kamvero.log" >&2; exit 1
    fi
    # Das Hauptfenster trägt Betriebsnummer und Name des gewählten Betriebsjahrs im Titel.
    fenster="$(xwininfo -root -tree 2>/dev/null | grep -m1 -F '"Kamvero 276000000001 Beispielbetrieb' | awk '{print $1}' || true)"
    [ -n "$fenster" ] && break
    sleep 0.5
done
if [ -z "$fenster" ]; then
    echo "Kein Hauptfenster nach 60 s." >&2; cat "$TMP/kamvero.log" >&2; exit 1
fi
sleep 2
xdotool windowmove --sync "$fenster" 0 0 || true
xdotool windowsize --sync "$fenster" "$BREITE" "$HOEHE" || true
sleep 0.5
xdotool windowfocus --sync "$fenster"
sleep 0.3
for _ in $(seq 1 "$ABWAERTS"); do xdotool key Down; sleep 0.2; done
if [ -n "$KLICK" ]; then
    sleep 2
    # shellcheck disable=SC2086
    xdotool mousemove --window "$fenster" $KLICK click 1; sleep 0.3
fi
for taste in $TASTEN; do xdotool key "$taste"; sleep 0.2; done
sleep 2   # Formular aufbauen und zeichnen lassen
import -window "$fenster" "$ZIEL"
INNEN
chmod +x "$TMP/foto.sh"
xvfb-run -a -s "-screen 0 ${BREITE}x${HOEHE}x24" "$TMP/foto.sh" "$BIN" "$ZIEL"
echo "Bildschirmfoto: $ZIEL"
