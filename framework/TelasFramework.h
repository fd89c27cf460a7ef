#pragma once

namespace tavu {

// Registers the framework's base screens that can be created by class name:
// TdfmSuperClasseCadastro, TdfmSuperClassePesquisar and TdfmSuperClasseConsulta (the filter base is
// not registered: each filter dialog registers its own class). Called once at start-up.
void RegistrarTelasFramework();

}  // namespace tavu
