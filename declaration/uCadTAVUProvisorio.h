#pragma once
#include "framework/uSuperClasseCadastro.h"

namespace tavu {

// Stand-in for the declaration editor until the real TdfmCadTAVU is registered: the company row by
// its key with a few fields, so the list can open, show and delete declarations through it.
class TdfmCadTAVUProvisorio : public TdfmSuperClasseCadastro
{
    Q_OBJECT
public:
    explicit TdfmCadTAVUProvisorio(QWidget *parent = nullptr);
};

}  // namespace tavu
