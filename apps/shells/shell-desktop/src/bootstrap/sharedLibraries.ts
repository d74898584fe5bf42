// Imported for their side effects only: a shared module is provided to remote
// micro-frontends only if it is part of the shell's own module graph.
import '@mfe/functional-runtime';
import '@mfe/functional-form';
import '@mfe/storefront-telemetry';
import 'react-router';
import 'react-router-dom';
