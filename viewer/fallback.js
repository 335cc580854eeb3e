// A classic script, which even a browser that cannot run the page's module script runs: once
// the page has loaded, it says which feature this browser lacks, where that module never
// started. ES5 alone, so that any browser gets this far.
window.addEventListener('load', function () {
    if (document.body.getAttribute('data-started') === 'true') {
        return;
    }
    var wanted = [
        ['module scripts', 'noModule' in document.createElement('script')],
        ['WebAssembly', typeof WebAssembly === 'object'],
        ['DecompressionStream', typeof DecompressionStream === 'function'],
        ['CompressionStream', typeof CompressionStream === 'function'],
        ['Element.replaceChildren', typeof Element.prototype.replaceChildren === 'function'],
        ['String.replaceAll', typeof String.prototype.replaceAll === 'function'],
        ['TextDecoder', typeof TextDecoder === 'function']
    ];
    var missing = [];
    for (var i = 0; i < wanted.length; ++i) {
        if (!wanted[i][1]) {
            missing.push(wanted[i][0]);
        }
    }
    document.getElementById('status').textContent = 'This browser cannot run the page: '
        + (missing.length > 0 ? 'it lacks ' + missing.join(', ') : 'its script did not start, as it does in a newer browser')
        + '. The page works in Chrome and Edge 97 or later, Firefox 113 or later, and Safari 16.4 or later.';
});
