#!/usr/bin/env bash
# The Debian package on this machine, as an office's IT person uses it: built from the build tree,
# installed with apt-get, started by an ordinary user under a real X display with a window manager,
# upgraded over a declaration, removed. Needs root (or sudo without a password) and apt-get; exit
# 77, a skip, without them.
#   test_pacote_deb.sh <source folder> <build folder>
set -euo pipefail
fonte="$1" arvore="$2"

# An account that may use sudo without a password installs packages as well.
if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  exec sudo -n "$0" "$@"
fi
if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null || ! command -v dpkg >/dev/null; then
  echo "SKIP: instalar pacotes pede root e apt-get, que esta máquina não dá"
  exit 77
fi
for p in Xvfb openbox xdotool isql-fb runuser; do
  command -v "$p" >/dev/null || { echo "falta $p (scripts/setup)"; exit 1; }
done

usuario=tavu-pacote grupo=tavu-pacote-escritorio
trabalho="$(mktemp -d)"
maquina=""
chmod 755 "$trabalho"
xvfb="" wm="" programa=""
limpar() {
  [ -z "$programa" ] || kill "$programa" 2>/dev/null || true
  [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  dpkg-query -W tavu >/dev/null 2>&1 && apt-get remove -y -q tavu >/dev/null 2>&1 || true
  [ -z "$maquina" ] || rm -f "$maquina"
  id "$usuario" >/dev/null 2>&1 && userdel -r "$usuario" >/dev/null 2>&1 || true
  getent group "$grupo" >/dev/null && groupdel "$grupo" || true
  rm -rf "$trabalho"
}
trap limpar EXIT
falha() { echo "FALHA: $*"; exit 1; }

# The package of the build tree, and a higher version of it for the upgrade.
versao="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$arvore/CPackConfig.cmake")"
[ -n "$versao" ] || falha "versão do pacote não encontrada em $arvore/CPackConfig.cmake"
"$fonte/scripts/package" --arvore "$arvore" --saida "$trabalho"
"$fonte/scripts/package" --arvore "$arvore" --saida "$trabalho" --versao "$versao+1"
pacote="$trabalho/tavu_${versao}_amd64.deb" novo="$trabalho/tavu_${versao}+1_amd64.deb"
[ -f "$pacote" ] && [ -f "$novo" ] || falha "pacotes não gerados: $(ls "$trabalho")"
lintian --fail-on error "$pacote" >"$trabalho/lintian.log" 2>&1 || { cat "$trabalho/lintian.log"; falha "lintian encontrou erros"; }

export DEBIAN_FRONTEND=noninteractive
# A copy installed earlier on this machine would turn the install into a downgrade.
dpkg-query -W tavu >/dev/null 2>&1 && apt-get remove -y -q tavu >/dev/null
apt-get install -y -q --no-install-recommends "$pacote" >"$trabalho/apt.log" 2>&1 || { cat "$trabalho/apt.log"; falha "apt-get install"; }
[ "$(dpkg-query -W -f='${Version}' tavu)" = "$versao" ] || falha "versão instalada"
for f in /usr/lib/tavu/tavu /usr/lib/tavu/firebird.conf /usr/lib/tavu/intl/libfbintl.so /usr/share/tavu/TAVU.FDB \
         /usr/share/tavu/Config.ini.exemplo /usr/share/applications/tavu.desktop /usr/share/icons/hicolor/48x48/apps/tavu.png; do
  [ -f "$f" ] || falha "$f não instalado"
done
[ "$(command -v tavu)" = /usr/bin/tavu ] || falha "tavu fora do PATH"
grep -qx 'Name=TAVU Eletrônico' /usr/share/applications/tavu.desktop || falha "entrada do menu"

id "$usuario" >/dev/null 2>&1 && userdel -r "$usuario" >/dev/null 2>&1
getent group "$grupo" >/dev/null && groupdel "$grupo"
groupadd "$grupo"
useradd -m -s /bin/bash -G "$grupo" "$usuario"
casa="$(getent passwd "$usuario" | cut -d: -f6)"
pasta="$casa/.local/share/TAVU"

# A display of its own, with a window manager: without one no window is ever activated.
tela=""
for n in $(seq 90 120); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { tela=":$n"; break; }
done
[ -n "$tela" ] || falha "nenhuma tela X livre"
Xvfb "$tela" -screen 0 1280x800x24 -ac -nolisten tcp >"$trabalho/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${tela#:}" ] && break; sleep 0.1; done
DISPLAY="$tela" openbox >"$trabalho/openbox.log" 2>&1 &
wm=$!

# Starts `tavu` as the user until the main window is up (maximized, so wider than any message
# box), then ends it the way a logout does.
executar() {
  runuser -u "$usuario" -- env -i HOME="$casa" USER="$usuario" PATH=/usr/bin:/bin DISPLAY="$tela" \
    LANG=C.UTF-8 tavu >"$trabalho/tavu.log" 2>&1 &
  programa=$!
  local janela="" largura=0
  for _ in $(seq 120); do
    kill -0 "$programa" 2>/dev/null || { cat "$trabalho/tavu.log"; falha "tavu terminou antes de abrir a janela principal"; }
    janela="$(DISPLAY="$tela" xdotool search --onlyvisible --name '^TAVU Eletrônico' 2>/dev/null | head -1 || true)"
    if [ -n "$janela" ]; then
      largura="$(DISPLAY="$tela" xdotool getwindowgeometry --shell "$janela" | sed -n 's/^WIDTH=//p')"
      [ "${largura:-0}" -gt 800 ] && break
    fi
    sleep 0.5
  done
  [ "${largura:-0}" -gt 800 ] || {
    cat "$trabalho/tavu.log"
    DISPLAY="$tela" xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null || true
    falha "a janela principal não apareceu"
  }
  kill -TERM "$programa"
  for _ in $(seq 60); do kill -0 "$programa" 2>/dev/null || break; sleep 0.5; done
  kill -0 "$programa" 2>/dev/null && falha "tavu não terminou com SIGTERM"
  wait "$programa" || true
  programa=""
}

# The engine must meet the program in the folder's lock folder, as the README tells.
sql() {
  local p="${1:-$pasta}"
  runuser -u "$usuario" -- env FIREBIRD="$p" FIREBIRD_LOCK="$p/tmp" isql-fb -q -ch UTF8 -u SYSDBA "$p/TAVU.FDB"
}

executar
for f in TAVU.FDB firebird.conf intl/libfbintl.so intl/fbintl.conf Config.ini.exemplo tmp; do
  [ -e "$pasta/$f" ] || falha "$pasta/$f não foi criado"
done
[ "$(stat -c '%U %a' "$pasta")" = "$usuario 700" ] || falha "pasta do usuário: $(stat -c '%U %a' "$pasta")"
[ "$(stat -c '%U %a' "$pasta/TAVU.FDB")" = "$usuario 600" ] || falha "TAVU.FDB: $(stat -c '%U %a' "$pasta/TAVU.FDB")"
grep -q "TempDirectories = $pasta/tmp" "$pasta/firebird.conf" || falha "firebird.conf não aponta para a pasta do usuário"
cmp -s /usr/share/tavu/TAVU.FDB "$pasta/TAVU.FDB" && falha "o banco do usuário não foi usado pelo programa"
[ "$(stat -c %U /usr/share/tavu/TAVU.FDB)" = root ] || falha "banco entregue alterado"

# A declaration of the user's, with every mandatory column filled from the catalogue.
sql >"$trabalho/isql.log" 2>&1 <<'SQL' || { cat "$trabalho/isql.log"; falha "inserir a declaração"; }
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE colunas VARCHAR(8000) = '';
  DECLARE valores VARCHAR(8000) = '';
  DECLARE coluna VARCHAR(63);
  DECLARE tipo SMALLINT;
  DECLARE tamanho SMALLINT;
BEGIN
  FOR SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, COALESCE(f.RDB$CHARACTER_LENGTH, 0)
      FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE
      WHERE rf.RDB$RELATION_NAME = 'TB_EMPRESA' AND (rf.RDB$NULL_FLAG = 1 OR f.RDB$NULL_FLAG = 1)
      INTO :coluna, :tipo, :tamanho DO
  BEGIN
    colunas = colunas || IIF(colunas = '', '', ',') || coluna;
    valores = valores || IIF(valores = '', '', ',') ||
      CASE WHEN tipo IN (7, 8) THEN '990001' WHEN tipo = 12 THEN '''2020-01-31''' WHEN tipo IN (16, 27) THEN '12.5'
           WHEN tamanho >= 2 THEN '''SS''' ELSE '''S''' END;
  END
  EXECUTE STATEMENT 'INSERT INTO TB_EMPRESA (' || colunas || ') VALUES (' || valores || ')';
END^
SET TERM ; ^
COMMIT;
SQL
contar() { echo "SELECT 'N=' || COUNT(*) FROM TB_EMPRESA WHERE ID_EMPRESA = 990001;" | sql "$@" 2>&1 | sed -n 's/^N=//p' | tr -d ' '; }
[ "$(contar)" = 1 ] || falha "a declaração não foi gravada"

# The upgrade keeps the user's database; the program starts on it again.
apt-get install -y -q --no-install-recommends "$novo" >"$trabalho/apt.log" 2>&1 || { cat "$trabalho/apt.log"; falha "atualização"; }
[ "$(dpkg-query -W -f='${Version}' tavu)" = "$versao+1" ] || falha "versão atualizada"
executar
[ "$(contar)" = 1 ] || falha "a declaração se perdeu na atualização"

# The machine's settings name a folder shared by the office's group: the program works there,
# with files the group can write, and leaves the user's own folder alone.
if [ ! -e /etc/tavu/Config.ini ]; then
  escritorio="$trabalho/escritorio"
  install -d -o root -g "$grupo" -m 2770 "$escritorio"
  mkdir -p /etc/tavu
  maquina=/etc/tavu/Config.ini
  printf '[Config]\nPastaPrograma=%s\n' "$escritorio" >"$maquina"
  executar
  [ "$(stat -c '%G %a' "$escritorio/TAVU.FDB")" = "$grupo 660" ] || falha "banco compartilhado: $(stat -c '%G %a' "$escritorio/TAVU.FDB")"
  [ "$(stat -c '%G' "$escritorio/tmp")" = "$grupo" ] || falha "pasta tmp compartilhada"
  [ "$(contar "$escritorio")" = 0 ] || falha "a pasta compartilhada abriu o banco do usuário"
  [ "$(contar)" = 1 ] || falha "a pasta do usuário mudou"
  rm -f "$maquina"
  maquina=""
else
  echo "/etc/tavu/Config.ini já existe nesta máquina: pasta compartilhada não testada"
fi

# Removing the program leaves the user's folder.
apt-get remove -y -q tavu >"$trabalho/apt.log" 2>&1 || { cat "$trabalho/apt.log"; falha "remoção"; }
[ ! -e /usr/lib/tavu/tavu ] && [ ! -e /usr/bin/tavu ] || falha "programa ainda instalado"
[ -f "$pasta/TAVU.FDB" ] || falha "a remoção apagou a pasta do usuário"
echo "pacote $versao instalado, usado, atualizado para $versao+1 e removido"
