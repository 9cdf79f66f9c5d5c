#!/usr/bin/env bash
# Fuzzt einen Leser von Eingaben von außen mit libFuzzer, AddressSanitizer und UndefinedBehaviorSanitizer.
#   scripts/fuzz.sh ZIEL MINUTEN
# ZIEL ist der Name eines Ziels in tests/fuzz/<ziel>.cpp (ohne Endung). Gebaut wird mit clang nach
# build-fuzz/; neue Eingaben landen in build-fuzz/funde/<ziel>/, Befunde (Absturz, Leck, Hänger) in
# build-fuzz/befunde/<ziel>/. Der eingecheckte Korpus tests/fuzz/korpus/<ziel>/ wird nur gelesen.
# Mit LAEUFE=n endet der Lauf schon nach n Ausführungen, falls das vor Ablauf der Minuten geschieht.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
    echo "Aufruf: $0 ZIEL MINUTEN" >&2
    echo "Ziele: $(cd tests/fuzz && ls *.cpp | grep -v '^treiber.cpp$' | sed 's/\.cpp$//' | tr '\n' ' ')" >&2
    exit 2
fi
ZIEL=$1
MINUTEN=$2
if [ ! -f "tests/fuzz/$ZIEL.cpp" ] || [ "$ZIEL" = treiber ]; then
    echo "Unbekanntes Ziel: $ZIEL" >&2
    exit 2
fi

# clang mit libFuzzer (libclang_rt.fuzzer steckt in libclang-rt-dev); nur hier, nicht in der Liste von ./test.sh.
scripts/abhaengigkeiten.sh clang libclang-rt-dev

BAU=build-fuzz
# Die Bibliotheken werden für libFuzzer instrumentiert, aber nicht gegen ihn gelinkt; das Ziel selbst
# bekommt -fsanitize=fuzzer über KAMVERO_FUZZ (tests/fuzz/CMakeLists.txt).
SAN="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f "$BAU/build.ninja" ]; then
    cmake -S . -B "$BAU" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DKAMVERO_FUZZ=ON -DKAMVERO_BENCH=OFF \
        -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link $SAN" \
        -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link $SAN" \
        -DCMAKE_EXE_LINKER_FLAGS="$SAN"
fi
nice -n 10 cmake --build "$BAU" --target "fuzz_$ZIEL" --parallel 2

# Längste Eingabe je Ziel: kurz genug für viele Ausführungen; die Strukturen der echten Dateien (Kopf,
# Zeilen, Blöcke) passen hinein, die Saatdateien werden dafür gekürzt.
case "$ZIEL" in
    formel) MAXLEN=1024 ;;
    sicherung) MAXLEN=65536 ;;
    *) MAXLEN=4096 ;;
esac

FUNDE="$BAU/funde/$ZIEL"
BEFUNDE="$BAU/befunde/$ZIEL"
mkdir -p "$FUNDE" "$BEFUNDE"
OPTIONEN=(
    -max_total_time=$((MINUTEN * 60))
    -max_len=$MAXLEN
    -timeout=10
    -rss_limit_mb=2048
    -malloc_limit_mb=2048
    -print_final_stats=1
    -artifact_prefix="$BEFUNDE/"
)
[ -n "${LAEUFE:-}" ] && OPTIONEN+=(-runs="$LAEUFE")
[ -f "tests/fuzz/$ZIEL.dict" ] && OPTIONEN+=(-dict="tests/fuzz/$ZIEL.dict")

# Kurze Speicher-Stapel, kein Füllen neuer Blöcke und eine kleinere Quarantäne (16 statt 256 MB): die Ziele
# legen je Ausführung viele kleine Texte an, und sonst kosten neue Speicherseiten mehr als das Lesen selbst
# (ein Viertel der Zeit je Ausführung). Lecks, Überläufe und Zugriffe nach dem Freigeben findet ASan weiter.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:malloc_context_size=5:max_malloc_fill_size=0:quarantine_size_mb=16}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LC_ALL=C.UTF-8
# Ziele, die Dateien schreiben (INI, Kennwerte), tun das im Arbeitsspeicher: QSaveFile synchronisiert jede
# Datei mit der Platte, und das bestimmte sonst die Geschwindigkeit.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
LOG="$BAU/fuzz-$ZIEL.log"
set +e
nice -n 5 "$BAU/bin/fuzz_$ZIEL" "${OPTIONEN[@]}" "$FUNDE" "tests/fuzz/korpus/$ZIEL" 2>&1 | tee "$LOG" | grep -E '^(#[0-9]+ +(INITED|DONE|pulse)|==|SUMMARY|Zusage|stat::|Done)'
STATUS=${PIPESTATUS[0]}
set -e
echo "Ausführungen: $(grep -E '^stat::number_of_executed_units' "$LOG" | awk '{print $2}')"
if [ "$STATUS" -ne 0 ]; then
    echo "Befund, siehe $LOG und $BEFUNDE/" >&2
fi
exit "$STATUS"
