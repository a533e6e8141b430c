// Runs the Khronos glTF validator over every file named on the command line
// (.gltf or .glb; the files a .gltf names are read from its folder) in one
// Node process, and prints one line per file:
//   FILE<TAB>ERRORS<TAB>WARNINGS<TAB>CODE:SEVERITY,CODE:SEVERITY...
// (every issue's code once, with its severity: 0 error, 1 warning, 2
// information, 3 hint). Exits 2 when a file cannot be validated at all.
// Usage: node validate.js VALIDATOR_FOLDER FILE...
const fs = require('fs');
const path = require('path');
const validator = require(path.join(process.argv[2], 'node_modules', 'gltf-validator'));

async function validate(file) {
  const dir = path.dirname(file);
  const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
    uri: path.basename(file),
    maxIssues: 0,
    writeTimestamp: false,
    externalResourceFunction: (uri) => new Promise((resolve, reject) => {
      fs.readFile(path.resolve(dir, decodeURIComponent(uri)),
                  (err, data) => err ? reject(err.toString()) : resolve(new Uint8Array(data)));
    }),
  });
  const codes = new Map();
  for (const message of report.issues.messages) {
    if (!codes.has(message.code)) codes.set(message.code, message.severity);
  }
  const list = [...codes].map(([code, severity]) => code + ':' + severity).join(',');
  return [file, report.issues.numErrors, report.issues.numWarnings, list].join('\t');
}

(async () => {
  let failed = false;
  for (const file of process.argv.slice(3)) {
    try {
      console.log(await validate(file));
    } catch (error) {
      console.log([file, 'unreadable', 0, String(error).replace(/\s+/g, ' ')].join('\t'));
      failed = true;
    }
  }
  process.exit(failed ? 2 : 0);
})();
