#!/usr/bin/env bash
# Signs Windows programs in place (Authenticode, with osslsigncode) when the publisher gives a
# certificate; without one it leaves them as they are. The build runs it on virelta.exe,
# Uninstall.exe and the setup program.
#   VIRELTA_SIGN_PKCS12          the certificate with its key, a PKCS#12 file (.pfx, .p12)
#   VIRELTA_SIGN_PASSWORD_FILE   the file that holds its password (no password when unset)
#   VIRELTA_SIGN_TIMESTAMP_URL   an RFC 3161 time-stamping server, so the signature outlives the
#                                certificate (none when unset)
#   SOURCE_DATE_EPOCH            the signing time written into the signature (else: now)
#
#   scripts/sign-windows.sh FILE...
set -euo pipefail
[ -n "${VIRELTA_SIGN_PKCS12:-}" ] || exit 0
command -v osslsigncode >/dev/null || { echo "sign-windows.sh: osslsigncode is not installed" >&2; exit 1; }
[ -r "$VIRELTA_SIGN_PKCS12" ] || { echo "sign-windows.sh: cannot read $VIRELTA_SIGN_PKCS12" >&2; exit 1; }

for file in "$@"; do
    signed="$file.signed"
    rm -f "$signed"
    # The password goes by file, never on the command line where other users see it.
    options=(-pkcs12 "$VIRELTA_SIGN_PKCS12" -h sha256 -n Virelta)
    [ -z "${VIRELTA_SIGN_PASSWORD_FILE:-}" ] || options+=(-readpass "$VIRELTA_SIGN_PASSWORD_FILE")
    [ -z "${VIRELTA_SIGN_TIMESTAMP_URL:-}" ] || options+=(-ts "$VIRELTA_SIGN_TIMESTAMP_URL")
    [ -z "${SOURCE_DATE_EPOCH:-}" ] || options+=(-time "$SOURCE_DATE_EPOCH")
    if ! osslsigncode sign "${options[@]}" -in "$file" -out "$signed" >"$signed.log" 2>&1; then
        cat "$signed.log" >&2
        rm -f "$signed" "$signed.log"
        echo "sign-windows.sh: signing $file failed" >&2
        exit 1
    fi
    rm -f "$signed.log"
    touch -r "$file" "$signed"
    mv "$signed" "$file"
done
