// The entity types a user may show, hide and pick in an ECAD view.
#include <EcadLogic.h>
#include <EntityDefinition.h>

int CollectSearchableEntityTypes(CEntityAccess* access, const std::vector<int>* flags, std::vector<std::string>& types) {
  types.clear();
  if (!access) return 0;
  size_t row = 0;
  for (int i = 0; i < access->GetEntityDefinitionCount(); ++i) {
    CEntityDefinition definition = access->GetEntityDefinitionAt(i);
    if (!definition.IsMixed() || definition.IsNonSearchable()) continue;
    if (!flags || row >= flags->size() || (*flags)[row] != 0) types.push_back(definition.GetTypeName());
    ++row;
  }
  return int(types.size());
}
