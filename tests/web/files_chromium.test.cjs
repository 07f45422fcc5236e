// The page's files in Debian's chromium.
'use strict';
const test = require('node:test');
const { defineFileTests } = require('./page_files.cjs');

defineFileTests(test, 'chromium');
