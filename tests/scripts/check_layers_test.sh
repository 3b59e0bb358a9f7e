#!/usr/bin/env bash
# Feeds scripts/check-layers small throwaway trees, one wrong (or rightly marked) include each on
# top of a tree that obeys the order, and checks its exit status and the line it prints.
# Usage: tests/scripts/check_layers_test.sh [CHECKER]   (default: this repository's checker)
set -euo pipefail

checker="${1:-$(dirname "${BASH_SOURCE[0]}")/../../scripts/check-layers}"
work="$(mktemp -d "${TMPDIR:-/tmp}/check-layers-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# A tree that obeys every rule: each top folder's own files, its folders from low to high, and
# the includes between the top folders that are allowed.
clean_tree() {
    local dir="$1"
    put "$dir" engine/core/object.h '#pragma once'
    put "$dir" engine/reflect/type_registry.h '#pragma once\n#include "engine/core/object.h"'
    put "$dir" engine/ui/button.h '#pragma once\n#include "engine/core/object.h"'
    put "$dir" engine/ui/button.cpp '#include "engine/ui/button.h"\n#include <vector>'
    put "$dir" engine/render/gl/gl_renderer.cpp '#include "engine/scene/scene.h"'
    put "$dir" engine/scene/scene.h '#pragma once\n#include "engine/ui/button.h"\n#include "stb_image.h"'
    put "$dir" engine/engine_types.cpp '#include "engine/scene/scene.h"'
    put "$dir" sdk/base/worker.h '#pragma once\n#include "engine/core/object.h"'
    put "$dir" sdk/presentation/ad_presenter.h '#pragma once\n#include "sdk/base/worker.h"'
    put "$dir" sdk/consent/consent_module.h '#pragma once\n#include "sdk/base/worker.h"'
    put "$dir" sdk/runtime/ad_runtime.cpp \
        '#include "sdk/consent/consent_module.h"\n#include "sdk/presentation/ad_presenter.h"'
    put "$dir" sdk/primary/banner.h '#pragma once\n#include "sdk/runtime/ad_runtime.h"'
    put "$dir" sdk/ad_services.h '#pragma once\n#include "sdk/primary/banner.h"'
    put "$dir" game/state/game_status.h '#pragma once\n#include "engine/core/object.h"'
    put "$dir" game/weapons/gun.h '#pragma once\n#include "game/state/game_status.h"'
    put "$dir" game/hud/hud_panel.cpp '#include "game/menus/menu.h"\n#include "game/weapons/gun.h"'
    put "$dir" game/controls/back.cpp '#include "game/hud/hud_panel.h"\n#include "sdk/ad_services.h"'
    put "$dir" game/game_types.h '#pragma once'
    put "$dir" game/game_types.cpp '#include "game/game_types.h"\n#include "game/controls/back.h"'
    put "$dir" app/main.cpp '#include "game/game_types.h"'
}

put() {
    mkdir -p "$(dirname "$1/$2")"
    printf '%b\n' "$3" >"$1/$2"
}

failures=0
count=0
# run_case NAME STATUS MESSAGE [FILE CONTENT]...: the clean tree plus the files given; MESSAGE
# is the one report expected (empty: no output at all).
run_case() {
    local name="$1" want_status="$2" want="$3"
    shift 3
    count=$((count + 1))
    local dir="$work/case$count"
    clean_tree "$dir"
    while [[ $# -gt 0 ]]; do
        put "$dir" "$1" "$2"
        shift 2
    done
    local out status=0
    out="$("$checker" "$dir" 2>&1)" || status=$?
    local reports
    reports="$(grep -c '^check-layers: .*:[0-9]* includes "' <<<"$out" || true)"
    local problem=""
    if [[ $status -ne $want_status ]]; then
        problem="exit status $status, expected $want_status"
    elif [[ -z "$want" && -n "$out" ]]; then
        problem="expected no output"
    elif [[ -n "$want" && $reports -ne 1 ]]; then
        problem="$reports reports, expected one"
    elif [[ -n "$want" ]] && ! grep -qF -- "check-layers: $want" <<<"$out"; then
        problem="no line starting \"check-layers: $want\""
    elif [[ -n "$want" ]] && ! grep -qF 'fix: ' <<<"$out"; then
        problem="the report does not say the fix"
    fi
    if [[ -n "$problem" ]]; then
        failures=$((failures + 1))
        echo "FAIL: $name: $problem; output:" >&2
        echo "    ${out//$'\n'/$'\n'    }" >&2
    else
        echo "ok: $name"
    fi
}

mark='// layers: allowed'

run_case "a clean tree passes" 0 ""
run_case "a game/state header includes game/weapons" 1 \
    'game/state/bad.h:2 includes "game/weapons/gun.h": game/state may not include a higher folder' \
    game/state/bad.h '#pragma once\n#include "game/weapons/gun.h"'
run_case "an engine/core source includes engine/ui" 1 \
    'engine/core/world.cpp:3 includes "engine/ui/button.h": engine/core may not include a higher folder' \
    engine/core/world.cpp '#include "engine/core/object.h"\n\n#include "engine/ui/button.h"'
run_case "an include spelled with spaces is read too" 1 \
    'engine/core/spaced.cpp:1 includes "engine/ui/button.h": engine/core may not include' \
    engine/core/spaced.cpp '  #  include "engine/ui/button.h"'
run_case "an sdk source includes the game" 1 \
    'sdk/runtime/ad_runtime_extra.cpp:1 includes "game/state/game_status.h": sdk uses only engine; fix: move what it needs into sdk or engine' \
    sdk/runtime/ad_runtime_extra.cpp '#include "game/state/game_status.h"'
run_case "the engine includes sdk" 1 \
    'engine/ui/ads.h:1 includes "sdk/ad_services.h": engine uses nothing outside it;' \
    engine/ui/ads.h '#include "sdk/ad_services.h"'
run_case "sdk peers include one another" 1 \
    'sdk/consent/form.h:1 includes "sdk/presentation/ad_presenter.h": sdk/consent may not include a peer' \
    sdk/consent/form.h '#include "sdk/presentation/ad_presenter.h"'
run_case "sdk/presentation includes the runtime above it" 1 \
    'sdk/presentation/view.cpp:1 includes "sdk/runtime/ad_runtime.h": sdk/presentation may not include a higher folder' \
    sdk/presentation/view.cpp '#include "sdk/runtime/ad_runtime.h"'
run_case "a game folder includes the game's top files" 1 \
    'game/menus/menu.cpp:1 includes "game/game_types.h": no folder of game includes its top files' \
    game/menus/menu.cpp '#include "game/game_types.h"'
run_case "a folder outside the order" 1 \
    'game/extras/x.cpp:1 includes "game/state/game_status.h": game/extras has no place in the order' \
    game/extras/x.cpp '#include "game/state/game_status.h"'
run_case "a folder outside the order includes itself" 1 \
    'sdk/extras/x.cpp:1 includes "sdk/extras/x.h": sdk/extras has no place in the order' \
    sdk/extras/x.cpp '#include "sdk/extras/x.h"'
run_case "an engine module uses a window backend" 1 \
    'engine/scene/draw.cpp:1 includes "engine/render/gl/gl_renderer.h": only the window backends' \
    engine/scene/draw.cpp '#include "engine/render/gl/gl_renderer.h"'
run_case "a marked exception passes" 0 "" \
    engine/core/component.cpp "#include \"engine/reflect/type_registry.h\" $mark — type names"
run_case "a marked exception with a plain dash passes" 0 "" \
    game/state/late.cpp "#include \"game/controls/back.h\" $mark - wired at start-up"
run_case "a mark without a reason" 1 \
    'engine/core/component.cpp:1 includes "engine/reflect/type_registry.h": its mark gives no reason' \
    engine/core/component.cpp "#include \"engine/reflect/type_registry.h\" $mark"
run_case "a mark on an include that obeys the order" 1 \
    'game/weapons/ammo.cpp:1 includes "game/state/game_status.h": marked as an allowed exception but obeys the order' \
    game/weapons/ammo.cpp "#include \"game/state/game_status.h\" $mark — not needed"
run_case "a mark does not allow sdk to use the game" 1 \
    'sdk/base/hook.cpp:1 includes "game/state/game_status.h": sdk uses only engine (no mark allows this)' \
    sdk/base/hook.cpp "#include \"game/state/game_status.h\" $mark — shortcut"

status=0
"$checker" "$work/no-such-tree" >/dev/null 2>&1 || status=$?
count=$((count + 1))
if [[ $status -ne 64 ]]; then
    failures=$((failures + 1))
    echo "FAIL: a missing tree: exit status $status, expected 64" >&2
else
    echo "ok: a missing tree"
fi

echo "check_layers_test: $((count - failures)) of $count cases passed"
[[ $failures -eq 0 ]]
