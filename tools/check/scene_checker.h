// The scene checker: loads every shipped scene and template through the real scene loader, with
// every type registered, and reports each fault as file, object path and reason — compile
// errors (syntax, unknown key, component type or field, bad value), references that do not
// resolve (object paths, templates, sprites, sounds, clips), UI bindings whose target object
// lacks the named component, and resources that bindings name by convention (the press
// sprites "Texture/<control>On"/"Off" of each control bound to the dispatcher).
//
// The caller registers the types first (engine::RegisterEngineTypes(), game::RegisterGameTypes()).
#pragma once

#include <string>
#include <vector>

namespace tools {

/// One fault in one file.
struct ContentProblem {
    /// The file as the loader names it.
    std::string file;
    /// 1-based line and column of the value at fault; 0 when the fault has no one place.
    int line = 0;
    int column = 0;
    /// The object it concerns ("Canvas/HudPanel/FireButton"); empty when not known.
    std::string path;
    /// What is wrong, and where that helps, the likely fix.
    std::string reason;

    /// "file:line:column: path: reason" (the parts that are known).
    std::string ToString() const;
};

/// Resources a binding implies: for every binding to `component`.`method`, each pattern with
/// "{arg}" replaced by the binding's text argument must load as a sprite.
struct BindingSpriteRule {
    std::string component;
    std::string method;
    std::vector<std::string> spritePatterns;
};

/// What to check and where resources come from.
struct CheckOptions {
    /// Holds scenes/, templates/ and guns/ (gun templates).
    std::string contentDir;
    /// Resource search folders, in order (the content folder and the generated assets).
    std::vector<std::string> assetFolders;
    /// Implied sprites; DefaultBindingRules() holds the game's.
    std::vector<BindingSpriteRule> bindingRules;
};

/// What a check found.
struct CheckReport {
    int scenes = 0;
    int templates = 0;
    std::vector<ContentProblem> problems;
    /// True when nothing is wrong.
    bool ok() const { return problems.empty(); }
};

/// The game's convention: a control bound to DynamicButtonClick.Click shows
/// "Texture/<control>On" and "Texture/<control>Off" when pressed.
std::vector<BindingSpriteRule> DefaultBindingRules();

/// Checks every <contentDir>/templates/*.json, guns/*.json and scenes/*.json (in file-name
/// order), each in a fresh world. Types must be registered; static registries are reset
/// before each file. Main thread; logs nothing of its own (the loader's lines are captured).
CheckReport CheckContent(const CheckOptions& options);

} // namespace tools
