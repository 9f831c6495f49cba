#!/usr/bin/env bash
# Regenerates the TLS fixtures of the quote client tests. The outputs are
# committed; rerun only to change them. All keys are EC P-256 so handshakes
# stay cheap, and the valid certificates last until 2125.
#
#   root-ca.pem           test root CA (self-signed)
#   intermediate-ca.pem   intermediate CA signed by the test root
#   server.pem / .key     127.0.0.1 + localhost, chain: leaf + intermediate
#   expired.pem / .key    127.0.0.1, valid 2000-01-01..2001-01-01, signed by the root
#   wrong-host.pem / .key only DNS:wrong-host.example, signed by the root
#   other-ca.pem          a second, unrelated root CA
#   other.pem / .key      127.0.0.1, signed by other-ca
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

key() { openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1" 2>/dev/null; }

cat >"$work/ca.cnf" <<'CNF'
[ca]
default_ca = ca_section
[ca_section]
database = index.txt
new_certs_dir = .
serial = serial
default_md = sha256
policy = policy_any
copy_extensions = none
unique_subject = no
[policy_any]
commonName = supplied
[root_ext]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[ca_ext]
basicConstraints = critical, CA:TRUE, pathlen:0
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[server_ext]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
subjectAltName = @server_names
[server_names]
IP.1 = 127.0.0.1
DNS.1 = localhost
[wrong_ext]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = DNS:wrong-host.example
CNF

# sign <csr-key> <cn> <issuer-cert> <issuer-key> <ext> <start> <end> <out>
sign() {
  local k=$1 cn=$2 icert=$3 ikey=$4 ext=$5 start=$6 end=$7 out=$8
  (cd "$work" && rm -f index.txt serial && touch index.txt && openssl rand -hex 8 >serial &&
    openssl req -new -key "$k" -subj "/CN=$cn" -out req.csr &&
    if [ "$icert" = self ]; then
      openssl ca -batch -config ca.cnf -selfsign -keyfile "$k" -extensions "$ext" \
        -startdate "$start" -enddate "$end" -in req.csr -out "$out" -notext
    else
      openssl ca -batch -config ca.cnf -cert "$icert" -keyfile "$ikey" -extensions "$ext" \
        -startdate "$start" -enddate "$end" -in req.csr -out "$out" -notext
    fi) >/dev/null 2>&1
}

long_start=20250101000000Z
long_end=21250101000000Z
for k in root-ca intermediate-ca server expired wrong-host other-ca other; do key "$work/$k.key"; done

sign "$work/root-ca.key" "Moravel Test Root CA" self "" root_ext $long_start $long_end "$work/root-ca.pem"
sign "$work/intermediate-ca.key" "Moravel Test Intermediate CA" "$work/root-ca.pem" "$work/root-ca.key" \
  ca_ext $long_start $long_end "$work/intermediate-ca.pem"
sign "$work/server.key" "127.0.0.1" "$work/intermediate-ca.pem" "$work/intermediate-ca.key" \
  server_ext $long_start $long_end "$work/server-leaf.pem"
sign "$work/expired.key" "127.0.0.1" "$work/root-ca.pem" "$work/root-ca.key" \
  server_ext 20000101000000Z 20010101000000Z "$work/expired.pem"
sign "$work/wrong-host.key" "wrong-host.example" "$work/root-ca.pem" "$work/root-ca.key" \
  wrong_ext $long_start $long_end "$work/wrong-host.pem"
sign "$work/other-ca.key" "Moravel Other Root CA" self "" root_ext $long_start $long_end "$work/other-ca.pem"
sign "$work/other.key" "127.0.0.1" "$work/other-ca.pem" "$work/other-ca.key" \
  server_ext $long_start $long_end "$work/other.pem"

cp "$work/root-ca.pem" "$work/intermediate-ca.pem" "$work/expired.pem" "$work/wrong-host.pem" \
  "$work/other-ca.pem" "$work/other.pem" .
cat "$work/server-leaf.pem" "$work/intermediate-ca.pem" >server.pem
for k in server expired wrong-host other; do cp "$work/$k.key" "$k.key"; done
