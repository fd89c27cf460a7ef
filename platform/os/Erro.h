#pragma once
#include <QByteArray>
#include <QString>
#include <exception>

namespace tavu {

// Every error the program raises carries a message that can be shown or logged as is.
class Erro : public std::exception
{
public:
    explicit Erro(QString mensagem) : m_mensagem(std::move(mensagem)), m_utf8(m_mensagem.toUtf8()) {}
    const QString &Mensagem() const noexcept { return m_mensagem; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_mensagem;
    QByteArray m_utf8;
};

// The database refused a statement or a connection.
class ErroBanco : public Erro { using Erro::Erro; };

// A file could not be created, read or written.
class ErroES : public Erro { using Erro::Erro; };

// A text could not be converted to a number.
class ErroConversao : public Erro { using Erro::Erro; };

// Stops an operation whose reason the user has been shown already (a rule that refused what was
// typed): whoever catches it shows nothing more.
class Abortar : public Erro
{
public:
    Abortar() : Erro(QString()) {}
};

}  // namespace tavu
