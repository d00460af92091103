#!/bin/sh
# Converts every drawing under a folder on every core, a run of nyxwin for
# each drawing, each run with an instance of its own.
#
#   examples/convert-folder.sh DRAWINGS OUTPUT [FORMAT [RUNS]]
#
# DRAWINGS is searched through (DWG, DXF, DGN, JSON, PDF and picture files);
# OUTPUT is made when missing and receives one file a drawing, named after
# its path below DRAWINGS ("r14/plan.dxf" gives "r14_plan.png"; a second
# drawing that would get the same name, "r14_plan.dwg" say, is not converted
# and said so, with a status that is not 0). FORMAT is
# PNG (the default), PDF, SVG, TIFF, JPEG or BMP; RUNS is the number of runs
# at once (default: the cores this process may use). NYXWIN names the program
# (default: nyxwin on the PATH, else the one "make run" builds).
#
# A run started while another runs hands its work to that one and waits: the
# conversions would then go one after another. So each run here gets a
# runtime folder (NYX_RUNTIME_DIR) and a profile folder (NYX_CONFIG_DIR) of
# its own, in a private temporary folder that goes at the end. The status is
# 0 when every drawing was converted; each failure is told on standard error
# with the run's own words.
set -eu

# The absolute path of a folder, whatever its name ends in (a command's
# output loses its line breaks at the end: the x after them keeps them).
folder() {
  _f=$(cd -- "$1" && pwd && printf x)
  _f=${_f%?x}
}

case $0 in */*) folder "${0%/*}" ;; *) folder . ;; esac
here=$_f

# One drawing: convert_one FORMAT SUFFIX OUTPUT WORK DRAWINGS FILE
if [ "${1:-}" = "--one" ]; then
  format=$2 suffix=$3 out=$4 work=$5 top=$6 file=$7
  run=$(mktemp -d "$work/run.XXXXXX")
  mkdir -m 700 "$run/runtime"
  # A copy of the profile folder one run made at the start: nothing is left
  # to register, so the run starts at once.
  cp -R "$work/template/config" "$run/config"
  # The drawing and the picture go by plain names in the run's folder, so no
  # name needs quoting in the script. The drawing's path is absolute, as
  # find gives it below the absolute DRAWINGS.
  ext=${file##*.}
  ln -s "$file" "$run/in.$ext"
  printf 'VIEW in.%s\nCONVERT-OPTION PAGERANGE 1\nCONVERT-OPTION FORMAT %s\nCONVERT-OPTION OUTPUT out.%s\nCONVERT\n' \
    "$ext" "$format" "$suffix" >"$run/job.txt"
  name=$(printf '%sx' "${file#"$top"/}" | tr '/' '_')
  name=${name%x}
  name=${name%.*}.$suffix
  # One drawing an output name: the first to claim it (an atomic mkdir)
  # converts; another is told and fails.
  if ! mkdir "$work/claims/$name" 2>/dev/null; then
    echo "convert-folder: $file was not converted: another drawing also becomes $out/$name" >&2
    rm -rf "$run"
    exit 1
  fi
  if NYX_RUNTIME_DIR="$run/runtime" NYX_CONFIG_DIR="$run/config" HOME="$run" \
    "$NYXWIN" -s "$run/job.txt" >"$run/log" 2>"$run/errors" && [ -s "$run/out.$suffix" ]; then
    mv "$run/out.$suffix" "$out/$name"
    echo "$out/$name"
  else
    status=$?
    echo "convert-folder: $file was not converted (status $status):" >&2
    sed 's/^/  /' "$run/errors" >&2
    rm -rf "$run"
    exit 1
  fi
  rm -rf "$run"
  exit 0
fi

if [ $# -lt 2 ]; then
  echo "usage: $0 DRAWINGS OUTPUT [FORMAT [RUNS]]" >&2
  exit 2
fi
folder "$1" && top=$_f
out=$2
format=$(printf '%s' "${3:-PNG}" | tr '[:lower:]' '[:upper:]')
runs=${4:-$(nproc)}
case $format in
  PNG) suffix=png ;; PDF) suffix=pdf ;; SVG) suffix=svg ;; TIFF) suffix=tif ;; JPEG) suffix=jpg ;; BMP) suffix=bmp ;;
  *) echo "$0: no such format: $format" >&2; exit 2 ;;
esac
if [ -z "${NYXWIN:-}" ]; then
  NYXWIN=$(command -v nyxwin || echo "$here/../build/run/bin/nyxwin")
fi
export NYXWIN
mkdir -p "$out"
folder "$out" && out=$_f
work=$(mktemp -d "${TMPDIR:-/tmp}/convert-folder.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -p -m 700 "$work/template/runtime" "$work/claims"
printf '\n' >"$work/template/empty.txt"
NYX_RUNTIME_DIR="$work/template/runtime" NYX_CONFIG_DIR="$work/template/config" HOME="$work/template" \
  "$NYXWIN" -s "$work/template/empty.txt" >"$work/template/log" 2>&1 || {
  echo "$0: $NYXWIN does not run:" >&2
  cat "$work/template/log" >&2
  exit 1
}

find -L "$top" -type f \( -iname '*.dwg' -o -iname '*.dxf' -o -iname '*.dgn' -o -iname '*.json' -o -iname '*.pdf' \
  -o -iname '*.png' -o -iname '*.jpg' -o -iname '*.tif' \) -print0 |
  xargs -0 -r -n 1 -P "$runs" sh "$here/convert-folder.sh" --one "$format" "$suffix" "$out" "$work" "$top"
