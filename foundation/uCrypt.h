#pragma once
#include <QString>

// Small reversible cipher for short texts (the stored passwords of local users).
namespace tavu {

// Mode "C" enciphers `origem`, mode "D" deciphers it; any other mode (lower case included) and an
// empty source give an empty text. Deciphering text that is not hexadecimal, or that holds only the
// start value, throws tavu::ErroConversao.
// Characters are taken by their Windows-1252 codes; one outside that code page becomes '?'.
QString Criptografar(const QString &modo, const QString &origem);

// The key used by both directions. The built-in key (94 characters) applies until an installation
// sets its own; an empty text restores the built-in key. Stored passwords decipher only under the
// key they were enciphered with.
void DefinirChaveCriptografia(const QString &chave);
QString ChaveCriptografia();
QString ChaveCriptografiaPadrao();

}  // namespace tavu
