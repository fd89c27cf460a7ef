#include "declaration/uRelTAVU.h"

#include "platform/db/DB.h"

namespace tavu {

TRelTAVU::TRelTAVU(db::TSQLConnection *conexao, QObject *parent) : QObject(parent), m_conexao(conexao) {}

TRelTAVU::~TRelTAVU() = default;

bool TRelTAVU::Imprimir(db::TDataSet *empresa, QWidget *pai)
{
    Q_UNUSED(empresa);
    Q_UNUSED(pai);
    return false;
}

bool TRelTAVU::GerarPdf(db::TDataSet *empresa, const QString &arquivo)
{
    Q_UNUSED(empresa);
    Q_UNUSED(arquivo);
    return false;
}

}  // namespace tavu
