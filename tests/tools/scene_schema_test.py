#!/usr/bin/env python3
"""docs/scene.schema.json refuses what the loader refuses for its shape, at the place it is wrong,
and takes every form of the format: instances, overrides, references, bindings, template files
and the tutorial's scenes.

    python3 tests/tools/scene_schema_test.py
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import validate_scenes  # noqa: E402

ROOT = validate_scenes.ROOT


def scene(*objects):
    return {"objects": list(objects)}


def comp(type_, **fields):
    return {"name": "A", "components": [{"type": type_, "fields": fields}]}


C0 = "/objects/0/components/0"
# (what, document, path of the fault, its message: exact, or a prefix when it ends with "...")
BAD = [
    ("a misspelt field", scene(comp("Text", fontSzie=20)), C0 + "/fields",
     "Additional properties are not allowed ('fontSzie' was unexpected)"),
    ("a field of the wrong type", scene(comp("Text", fontSize="big")), C0 + "/fields/fontSize",
     "'big' is not of type 'integer'"),
    ("a field below its limits", scene(comp("Text", fontSize=-28)), C0 + "/fields/fontSize",
     "-28 is less than the minimum of 1"),
    ("a field outside its set", scene(comp("TriggerAction", on="inside")), C0 + "/fields/on",
     "'inside' is not one of ['enter', 'exit']"),
    ("a coordinate of a vector field out of range", scene(comp("BoxCollider", size=[1, -2, 1])), C0 + "/fields/size/1",
     "-2 is less than the minimum of 0"),
    ("an unknown class", scene({"name": "A", "components": [{"type": "ContactLg"}]}), C0 + "/type",
     "'ContactLg' is not one of ['AIBrakeSector', ..."),
    ("field values beside fields", scene({"name": "A", "components": [{"type": "Text", "fontSize": 3}]}), C0,
     "Additional properties are not allowed ('fontSize' was unexpected)"),
    ("a misspelt object key", scene({"name": "A", "postion": [0, 1, 0]}), "/objects/0",
     "Additional properties are not allowed ('postion' was unexpected)"),
    ("a position beyond the world", scene({"name": "A", "position": [0, 2e6, 0]}), "/objects/0/position/1",
     "2000000.0 is greater than the maximum of 1000000"),
    ("a layer beyond 31", scene({"name": "A", "layer": 40}), "/objects/0/layer", "40 is greater than the maximum of 31"),
    ("an object without a name", scene({"tag": "X"}), "/objects/0", "'name' is a required property"),
    ("overrides on a plain object", scene({"name": "A", "overrides": {}}), "/objects/0",
     "Additional properties are not allowed ('overrides' was unexpected)"),
    ("children in an override", scene({"template": "crate", "overrides": {"Lid": {"children": []}}}),
     "/objects/0/overrides/Lid", "Additional properties are not allowed ('children' was unexpected)"),
    ("a wrong type in an overridden field",
     scene({"template": "crate", "overrides": {".": {"components": {"Text": {"fields": {"fontSize": "x"}}}}}}),
     "/objects/0/overrides/./components/Text/fields/fontSize", "'x' is not of type 'integer'"),
    ("an unknown class in an override",
     scene({"template": "crate", "overrides": {".": {"components": {"Txet": {"enabled": False}}}}}),
     "/objects/0/overrides/./components", "Additional properties are not allowed ('Txet' was unexpected)"),
    ("a template name with ..", scene({"template": "../secret"}), "/objects/0/template", "'../secret' does not match ..."),
    ("a bad key in a template file", {"name": "T", "colour": [1, 0, 0]}, "/",
     "Additional properties are not allowed ('colour' was unexpected)"),
    ("a binding with an unknown key",
     scene(comp("Button", onClick={"object": "/A", "component": "SceneLink", "op": "Load", "arg": [1]})),
     C0 + "/fields/onClick", "Additional properties are not allowed ('arg' was unexpected)"),
    ("a colour component above 1", scene(comp("Light", color=[2, 0, 0])), C0 + "/fields/color/0",
     "2 is greater than the maximum of 1"),
    ("a reference of the wrong form", scene(comp("ContactLog", showOnEnter=5)), C0 + "/fields/showOnEnter",
     "5 is not of type 'null', 'string', 'object'"),
]

GOOD = [
    ("a plain object with every key", scene({"name": "A", "tag": "Player", "layer": 8, "active": False, "position": [1, 2, 3],
                                             "rotation": [0, 90, 0], "scale": [1, 1, 1], "comment": "a note",
                                             "components": [{"type": "Rigidbody", "enabled": False, "fields": {"mass": 4000}}],
                                             "children": [{"name": "B"}]})),
    ("an instance with overrides, components and children",
     scene({"template": "army_truck", "name": "Truck", "position": [0, 0.6, 0],
            "overrides": {".": {"tag": "Enemy", "components": {"Rigidbody": {"fields": {"mass": 3000}}}},
                          "WheelFL": {"active": False, "scale": [1, 1, 1]}},
            "components": [{"type": "ContactLog", "fields": {"tag": "Player"}}],
            "children": [{"template": "skidmarks"}]})),
    ("references, templates and bindings",
     scene(comp("TriggerAction", show=["/A"], target=None, call="SceneLink.Load"),
           {"name": "B", "components": [{"type": "Button", "fields": {
               "onClick": {"object": "/B", "component": "GameObject", "op": "SetActive", "args": [True]}}}]})),
    ("a template file", {"name": "Crate", "components": [{"type": "BoxCollider"}], "children": [{"name": "Lid"}]}),
    ("a colour as hex", scene(comp("Light", color="#ff8800"))),
]


def matches(message, expected):
    return message.startswith(expected[:-3]) if expected.endswith("...") else message == expected


def tutorial_scenes():
    text = open(os.path.join(ROOT, "docs", "tutorial.md"), encoding="utf-8").read()
    import json
    for m in re.finditer(r"File `(scenes/[^`]+)`:\s*```json\n([\s\S]*?)```", text):
        yield "tutorial " + m.group(1), json.loads(m.group(2))


def main():
    check = validate_scenes.validator(validate_scenes.load_schema())
    failures = []
    for what, doc, path, expected in BAD:
        found = validate_scenes.faults(check, doc)
        if not any(at == path and matches(message, expected) for at, message in found):
            failures.append(f"{what}: expected {path}: {expected}\n  got: {found}")
    for what, doc in GOOD + list(tutorial_scenes()):
        found = validate_scenes.faults(check, doc)
        if found:
            failures.append(f"{what}: expected to pass, got {found}")
    for f in failures:
        print("FAIL " + f)
    total = len(BAD) + len(GOOD) + len(list(tutorial_scenes()))
    print(f"{total - len(failures)} passed, {len(failures)} failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
