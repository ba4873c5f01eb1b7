#!/usr/bin/env bash
# Prints the deb-src entry (deb822 form) that the browser build's source packages come from,
# made from the machine's own Debian source: the first configured `deb` entry for this
# release's suite, in sources.list, then sources.list.d/*.list and *.sources, as apt reads
# them. Its address (a local mirror, a caching proxy), components and keyring are kept, so no
# fixed mirror is written into the machine's configuration. Exits 1, saying so, when there is
# no such entry.
#
#   scripts/web/apt-source.sh            # APT_DIR (default /etc/apt) and SUITE (default this
#                                        # release's codename) may be set for a test
set -euo pipefail
apt_dir=${APT_DIR:-/etc/apt}
suite=${SUITE:-}
if [ -z "$suite" ] && [ -r /etc/os-release ]; then
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
fi
[ -n "$suite" ] || { echo "apt-source: cannot tell this release's codename" >&2; exit 1; }

# One-line form: deb [opt=value ...] URI SUITE COMPONENT...
from_list() {
  awk -v suite="$suite" '
    /^[ \t]*deb[ \t]/ {
      sub(/#.*/, ""); sub(/^[ \t]+/, ""); n = split($0, f, /[ \t]+/); i = 2; signed = ""
      if (f[i] ~ /^\[/) {
        while (i <= n) {
          o = f[i]; gsub(/[\[\]]/, "", o)
          if (o ~ /^signed-by=/) { sub(/^signed-by=/, "", o); signed = o }
          if (f[i] ~ /\]$/) break
          i++
        }
        i++
      }
      if (f[i + 1] != suite) next
      comps = ""; for (j = i + 2; j <= n; j++) if (f[j] != "") comps = comps (comps ? " " : "") f[j]
      print f[i] "\t" comps "\t" signed; exit
    }' "$1"
}

# deb822 form: stanzas of Types, URIs, Suites, Components, Signed-By (a keyring path; a key
# written into the stanza itself is left out).
from_sources() {
  awk -v suite="$suite" '
    function done() {
      if (types ~ /(^| )deb( |$)/ && enabled != "no" && (" " suites " ") ~ (" " suite " ") && uri != "") {
        print uri "\t" comps "\t" signed; found = 1; exit
      }
      types = uris = suites = comps = signed = enabled = uri = ""
    }
    /^[ \t]*#/ { next }
    /^[ \t]*$/ { done(); next }
    /^[ \t]/ { next }  # a continuation line (an inline key)
    {
      key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^[ \t]+/, ""); v = $0
      if (key == "types") types = v
      else if (key == "uris") { split(v, u, /[ \t]+/); uri = u[1] }
      else if (key == "suites") suites = v
      else if (key == "components") comps = v
      else if (key == "enabled") enabled = tolower(v)
      else if (key == "signed-by" && v ~ /^\//) signed = v
    }
    END { if (!found) done() }' "$1"
}

entry=""
files=()
[ -f "$apt_dir/sources.list" ] && files+=("$apt_dir/sources.list")
for f in "$apt_dir"/sources.list.d/*.list "$apt_dir"/sources.list.d/*.sources; do
  [ -f "$f" ] && files+=("$f")
done
for f in "${files[@]}"; do
  case "$f" in */plumeroc-src.sources) continue ;; esac  # our own entry, made from this
  case "$f" in *.sources) entry=$(from_sources "$f") ;; *) entry=$(from_list "$f") ;; esac
  [ -n "$entry" ] && break
done
if [ -z "$entry" ]; then
  echo "apt-source: no 'deb' entry for $suite in $apt_dir/sources.list or $apt_dir/sources.list.d/" >&2
  exit 1
fi
IFS=$'\t' read -r uri comps signed <<<"$entry"
echo "Types: deb-src"
echo "URIs: $uri"
echo "Suites: $suite"
echo "Components: ${comps:-main}"
[ -z "$signed" ] || echo "Signed-By: $signed"
