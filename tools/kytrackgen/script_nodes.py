"""Entity data of script nodes wired to siblings under one container."""


def script_node(base, kind, name, properties=None, plugs=None, components=None):
    """An entity of type `kind` named `name`; `plugs` maps each output to
    (entity, input) pairs, the entity names relative to `base` (the
    container's long name with a trailing slash)."""
    data = {}
    if properties:
        data["Properties"] = properties
    comps = dict(components or {})
    if plugs:
        comps["KyScriptComponent"] = {"Plugs": {
            plug: {"Connections": [{"EntityName": base + e, "PlugName": p} for e, p in targets]}
            for plug, targets in plugs.items()}}
    if comps:
        data["Components"] = comps
    return {"type": kind, "name": name, "data": data}
