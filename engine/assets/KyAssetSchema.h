#pragma once
// Writers of asset schemas: the editing description of an asset type's
// unbaked data that each type's schema function fills. A schema is an object
// with an optional "DefaultPath" (the type's default folder) and
// "Properties", an array of entries in the order the writers were called.
// Each entry has "Type" and "Name" (the key in the asset data) and, by type,
// "Default", "ToolTip", "Choices", "Extension" and "DefaultPath". Main thread.
#include "KyColor.h"
#include "KyVector2.h"
#include "KyVector3.h"

#include <set>
#include <string>

class KyJsonContainer;

// The type's default folder ("DBs", "Projects", ...).
void setSchemaDefaultPath(KyJsonContainer& schema, const char* folder);

// "Asset": "Choices" lists every asset of assetType the asset database knows,
// in its order; no "Choices" member when there are none.
void addSchemaAssetProperty(KyJsonContainer& schema, const char* name, const char* assetType, const char* def,
                            const char* toolTip);
void addSchemaBoolProperty(KyJsonContainer& schema, const char* name, bool def, const char* toolTip);
// "Default" is {"R", "G", "B", "A"} as ints.
void addSchemaColorProperty(KyJsonContainer& schema, const char* name, const KyColor& def, const char* toolTip);
// "Choices" are an array's elements (as text) or an object's member names in
// its order; anything else, or an empty list, gives no "Choices" member.
void addSchemaEnumProperty(KyJsonContainer& schema, const char* name, const KyJsonContainer& choices, const char* def,
                           const char* toolTip);
// The same entry from a null-terminated list of texts.
void addSchemaEnumPropertyList(KyJsonContainer& schema, const char* name, const char* const* choices, const char* def,
                               const char* toolTip);
// "File": extension without the dot ("*" for any, or empty) and the folder
// below the file root the editor starts in.
void addSchemaFileProperty(KyJsonContainer& schema, const char* name, const char* extension, const char* folder,
                           const char* toolTip);
void addSchemaFloatProperty(KyJsonContainer& schema, const char* name, float def, const char* toolTip);
void addSchemaStringProperty(KyJsonContainer& schema, const char* name, const char* def, const char* toolTip);
void addSchemaVector2Property(KyJsonContainer& schema, const char* name, const KyVector2& def, const char* toolTip);
void addSchemaVector3Property(KyJsonContainer& schema, const char* name, const KyVector3& def, const char* toolTip);

// The "Material" texts of every element of "Parts" of every element of
// "Meshes" of a scene object, sorted.
void getSceneMaterialNames(const KyJsonContainer& scene, std::set<std::string>& names);
// One "Asset" entry of type "KyMaterialAsset" per material of the model
// scene file (a path under the file root), in ascending order, skipping
// names the schema already has. Nothing for an empty path or a file that
// does not parse.
void addSchemaMaterialAssets(KyJsonContainer& schema, const std::string& sceneFile, const char* def);
