// Validates every .glb in the folders given with the Khronos glTF validator; prints one line
// per file (errors, warnings) and every error's message; exits 1 when any file has an error.
//   node tools/meshcheck/validate.js <folder>...
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

async function main(folders) {
    const files = [];
    for (const folder of folders)
        for (const name of fs.readdirSync(folder).sort())
            if (name.endsWith('.glb'))
                files.push(path.join(folder, name));
    if (files.length === 0) {
        console.error(`mesh check: no .glb files in ${folders.join(', ')} (are the assets built?)`);
        return 1;
    }
    let failed = 0;
    for (const file of files) {
        const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
            uri: path.basename(file),
            maxIssues: 100,
        });
        const issues = report.issues;
        console.log(`${file}: ${issues.numErrors} errors, ${issues.numWarnings} warnings`);
        for (const m of issues.messages)
            if (m.severity === 0)
                console.log(`  ${m.code} at ${m.pointer}: ${m.message}`);
        if (issues.numErrors > 0)
            ++failed;
    }
    console.log(`${files.length - failed} passed, ${failed} failed`);
    return failed > 0 ? 1 : 0;
}

main(process.argv.slice(2)).then((code) => process.exit(code), (e) => {
    console.error(`mesh check: ${e.message || e}`);
    process.exit(2);
});
